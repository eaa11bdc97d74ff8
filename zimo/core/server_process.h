#pragma once
// A skrib-server of the host's own, started as a child process on free ports and
// stopped with the host.

#include <memory>
#include <string>

class QProcess;

namespace zimo {

class ServerProcess {
 public:
  ServerProcess();
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// Starts `program` with its store in `db_file` and waits until it listens.
  /// False with `*error` set when it does not start or does not say where it listens.
  bool Start(const std::string& program, const std::string& db_file, std::string* error);
  /// Asks it to end, and kills it when it does not. Also run by the destructor.
  void Stop();

  /// "127.0.0.1:PORT" of its command port.
  std::string address() const;
  unsigned http_port() const { return http_port_; }

 private:
  std::unique_ptr<QProcess> process_;
  unsigned port_ = 0;
  unsigned http_port_ = 0;
};

}  // namespace zimo
