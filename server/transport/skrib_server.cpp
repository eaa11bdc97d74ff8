#include "server/transport/skrib_server.h"

#include "server/demo/demo_accounts.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/handlers/unread_counts.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace server {

SkribServer::SkribServer(ServerOptions options) : options_(std::move(options)) {}

SkribServer::~SkribServer() = default;

bool SkribServer::Start(QString& error) {
  QString db_path = options_.db_path;
  if (db_path.isEmpty()) {
    temp_dir_ = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("skrib-server-XXXXXX")));
    if (!temp_dir_->isValid()) {
      error = QStringLiteral("cannot make a temporary folder: %1").arg(temp_dir_->errorString());
      return false;
    }
    db_path = temp_dir_->filePath(QStringLiteral("server.db"));
  }
  if (!db_.Open(db_path)) {
    error = db_.error();
    return false;
  }
  if (!SeedDemoAccounts(db_) || (options_.demo_users && !SeedDemoUsers(db_)) ||
      (options_.demo_world && !SeedDemoWorld(db_))) {
    error = QStringLiteral("cannot add the demo accounts to %1").arg(db_path);
    return false;
  }
  const QFileInfo db_file(db_path);
  commands_ = std::make_unique<CommandServer>(db_, options_.services);
  InstallUnreadCountPushes(*commands_, db_);
  commands_->SetFaults(options_.fault_seed);
  files_ = std::make_unique<FileHttpServer>(db_, db_file.dir().filePath(db_file.completeBaseName() + "-files"));
  return commands_->Listen(options_.port, error) && files_->Listen(options_.http_port, error);
}

}  // namespace server
