#pragma once
// A skrib-server of the host's own, started as a child process on free ports and
// stopped with the host.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDeadlineTimer;
class QProcess;

namespace zimo {

/// How a start that found no listening server ended.
enum class StartEnd { kEnded, kStillRunning };

/// The one sentence that tells why a server did not start, from what it said on standard error: a store it cannot
/// use, its last words when it ended, or, when it still ran after `bound`, that it was too slow.
std::string StartFailure(const std::string& program, const std::string& db_file, const std::string& said, StartEnd how,
                         std::chrono::milliseconds bound);

class ServerProcess {
 public:
  ServerProcess();
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// Starts `program` with its store in `db_file` and waits until it listens.
  /// False with `*error` set when it does not start or does not say where it listens.
  bool Start(const std::string& program, const std::string& db_file, std::string* error,
             const std::vector<std::string>& extra_args = {});
  /// Starts it again as it was started, on the ports it listened on, once it has ended by itself.
  bool Restart(std::string* error);
  /// Asks it to end, and kills it when it does not. Also run by the destructor.
  void Stop();
  /// Told, on the event loop, when the server that listens ends without being stopped: its exit code, or -1 when
  /// a signal ended it.
  void set_on_ended(std::function<void(int code)> ended) { on_ended_ = std::move(ended); }

  /// How long `Start` waits for the server to say where it listens (a minute unless set).
  void set_listen_bound(std::chrono::milliseconds bound) { listen_bound_ = bound; }
  /// Asked every few milliseconds while `Start` waits: once it says yes, the server is stopped and `Start` fails
  /// with an empty error.
  void set_stop_asked(std::function<bool()> asked) { stop_asked_ = std::move(asked); }

  /// "127.0.0.1:PORT" of its command port.
  std::string address() const;
  unsigned http_port() const { return http_port_; }
  /// The sign-in secret the server keeps beside its database: "NAME.secret" for "NAME.db".
  const std::string& secret_file() const { return secret_file_; }
  /// Where the server put its store aside when it found it damaged and started on a new one; empty otherwise.
  const std::string& damaged_store_set_aside() const { return set_aside_; }

 private:
  /// Whether output came (or the stop was asked) before `deadline`; false also once the output ended.
  bool WaitForOutput(const QDeadlineTimer& deadline);

  std::unique_ptr<QProcess> process_;
  std::chrono::milliseconds listen_bound_;
  std::function<bool()> stop_asked_;
  std::function<void(int)> on_ended_;
  std::string program_;
  std::string db_file_;
  std::vector<std::string> extra_args_;
  unsigned port_ = 0;
  unsigned http_port_ = 0;
  std::string secret_file_;
  std::string set_aside_;
};

}  // namespace zimo
