#pragma once
// The whole stand-in server: store, command port and file port, running in the calling thread's Qt event loop. The
// program wraps one; tests may run one in their own process.

#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/file_http_server.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

#include "server/export.h"

class QTemporaryDir;

namespace server {

struct ServerOptions {
  uint16_t port = 0;        // 0: pick a free one
  uint16_t http_port = 0;   // 0: the store's port of its last run, or a free one when that is taken
  QString db_path;          // empty: a new database in a temporary folder, removed with the server
  bool demo_users = false;  // the demo accounts' profiles, follows and buddies (the program's; tests add their own)
  ServiceConfig services;   // what the handlers of the host's services expect
  bool demo_world = false;  // forty people and their messages of the last days, on the first start (the program's)
  std::optional<uint32_t> fault_seed;  // robustness runs: requests answered late, out of order, refused or never
  bool control = false;                // control frames obeyed (tests and benchmarks); a fault seed implies it
};

class SERVER_EXPORT SkribServer {
 public:
  explicit SkribServer(ServerOptions options = {});
  SkribServer(const SkribServer&) = delete;
  SkribServer& operator=(const SkribServer&) = delete;
  ~SkribServer();

  /// Opens the store, seeds the demo data and listens on both ports; false with `error` set when any step fails.
  bool Start(QString& error);

  uint16_t port() const { return commands_ ? commands_->port() : 0; }
  uint16_t http_port() const { return files_ ? files_->port() : 0; }
  Controls& controls() { return commands_->controls(); }
  CommandServer& commands() { return *commands_; }
  Database& db() { return db_; }
  /// The message pictures the file port serves; null before Start.
  PictureStore* pictures() { return files_ ? &files_->pictures() : nullptr; }
  /// What a sign-in must show, and the file beside the database that holds it (0600).
  const QByteArray& secret() const { return secret_; }
  const QString& secret_path() const { return secret_path_; }

 private:
  bool ListenForFiles(QString& error);

  ServerOptions options_;
  std::unique_ptr<QTemporaryDir> temp_dir_;
  Database db_;
  QString secret_path_;
  QByteArray secret_;
  std::unique_ptr<CommandServer> commands_;
  std::unique_ptr<FileHttpServer> files_;
};

}  // namespace server
