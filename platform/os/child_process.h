#pragma once
// A program of our own started beside the caller and spoken to in lines of text:
// each line written goes to its standard input, each line it prints comes back,
// on the UI thread's loop. UI thread only.
//
//   ChildProcess player;
//   player.SetLineHandler([](const std::string& line) { ... });
//   if (player.Start(u"/opt/app/bin/helper", {u"--quiet"})) player.WriteLine("{\"op\":\"play\"}");

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/corekit/export.h"

namespace os {

class COREKIT_EXPORT ChildProcess {
 public:
  using LineHandler = std::function<void(const std::string& line)>;

  ChildProcess();
  /// Ends the program when it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Starts `program` (a plain path) with `args`, each handed over as one argument
  /// and never through a command interpreter; false when it cannot be started. The
  /// program is ended when the calling process ends, however it ends.
  bool Start(const std::u16string& program, const std::vector<std::u16string>& args);
  bool IsRunning() const;
  /// One line (a line break is added); false when the program does not run.
  bool WriteLine(const std::string& line);
  /// Waits up to `ms` for the first line that `accept` takes and gives it; the lines
  /// it passes over go to the handler afterwards, in order, on a later turn of the loop.
  bool WaitLine(int ms, const std::function<bool(const std::string&)>& accept, std::string* out);
  /// The lines the program prints, as they come; set before Start.
  void SetLineHandler(LineHandler handler);
  /// Asks the program to end (its input closes) and ends it when it does not within `ms`.
  void Stop(int ms = 1000);

  /// Runs `program` with `args` and waits up to `ms` for it to end, without keeping it;
  /// false when it cannot be started.
  static bool RunAndWait(const std::u16string& program, const std::vector<std::u16string>& args, int ms);
  /// Starts `program` with `args` and lets it run on by itself.
  static bool StartDetached(const std::u16string& program, const std::vector<std::u16string>& args);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace os

namespace os {

/// A connection to a program of our own that listens on a local endpoint and answers
/// each line with one line. Waits are bounded. UI thread only.
class COREKIT_EXPORT LocalLineClient {
 public:
  LocalLineClient();
  ~LocalLineClient();
  LocalLineClient(const LocalLineClient&) = delete;
  LocalLineClient& operator=(const LocalLineClient&) = delete;

  /// False when nothing listens on `endpoint` within `ms`.
  bool Connect(const std::u16string& endpoint, int ms);
  bool IsConnected() const;
  /// Sends one line and waits up to `ms` for the answer; false when the link broke.
  bool Request(const std::string& line, int ms, std::string* answer);
  /// Waits up to `ms` for the next line the other side writes; false when none came or the link broke.
  bool ReadLine(int ms, std::string* line);
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace os
