#include "server/transport/skrib_server.h"

#include "server/demo/demo_accounts.h"
#include "server/demo/demo_channels.h"
#include "server/demo/demo_finding.h"
#include "server/demo/demo_lists.h"
#include "server/demo/demo_music.h"
#include "server/demo/demo_people.h"
#include "server/demo/demo_pictures.h"
#include "server/demo/demo_search.h"
#include "server/demo/demo_topics.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/handlers/unread_counts.h"
#include "server/transport/sign_in_secret.h"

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
  secret_path_ = SecretPathFor(db_path);
  secret_ = LoadOrMakeSecret(secret_path_, error);
  if (secret_.isEmpty()) return false;
  const QFileInfo db_file(db_path);
  files_ = std::make_unique<FileHttpServer>(db_, db_file.dir().filePath(db_file.completeBaseName() + "-files"));
  if (!SeedDemoAccounts(db_) || (options_.demo_users && !SeedDemoUsers(db_)) ||
      (options_.demo_world &&
       (!SeedDemoWorld(db_) || !SeedDemoPeople(db_) || !SeedDemoLists(db_) || !SeedDemoSearch(db_) ||
        !SeedDemoPictures(db_, files_->pictures()) || !SeedDemoChannels(db_, files_->pictures()) ||
        !SeedDemoTopics(db_) || !SeedDemoMusic(db_) || !SeedDemoFinding(db_)))) {
    error = QStringLiteral("cannot add the demo accounts to %1").arg(db_path);
    return false;
  }
  // The file port first: the handlers build addresses with it.
  if (!files_->Listen(options_.http_port, error)) return false;
  ServiceConfig services = options_.services;
  services.file_port = files_->port();
  commands_ = std::make_unique<CommandServer>(db_, services,
                                              Admission{secret_, options_.control || options_.fault_seed.has_value()});
  InstallUnreadCountPushes(*commands_, db_);
  commands_->SetFaults(options_.fault_seed);
  return commands_->Listen(options_.port, error);
}

}  // namespace server
