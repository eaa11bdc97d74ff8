#include "server/transport/skrib_server.h"

#include "platform/os/owner_only.h"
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
#include "server/store/schema_registry.h"
#include "server/transport/sign_in_secret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace server {

namespace {

// The demo seeds a store has had. Each fills a store once: what its users change afterwards (a follow undone, a
// member taken off a list) stays so when the server starts on the store again. A seed added later still fills an
// older store.
const SchemaRegistrar kSchema("demo seeds", R"sql(
  CREATE TABLE IF NOT EXISTS demo_seeds (name TEXT PRIMARY KEY);
)sql");

// The file port a store's server listened on last. The addresses it gave carry that port, and its clients keep them
// (a saved message's picture, a head), so a later run asked for any free port takes the same one again.
const SchemaRegistrar kFilePortSchema("file port", R"sql(
  CREATE TABLE IF NOT EXISTS file_port (id INTEGER PRIMARY KEY CHECK (id = 1), port INTEGER NOT NULL);
)sql");

uint16_t LastFilePort(Database& db) {
  Statement last = db.Prepare("SELECT port FROM file_port WHERE id = 1");
  if (!last.Step()) return 0;
  const int64_t port = last.ColumnInt(0);
  return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

bool KeepFilePort(Database& db, uint16_t port) {
  Statement keep =
      db.Prepare("INSERT INTO file_port (id, port) VALUES (1, ?1) ON CONFLICT(id) DO UPDATE SET port = ?1");
  return keep.Bind(1, static_cast<int64_t>(port)).Run();
}

bool SeedOnce(Database& db, const char* name, const std::function<bool()>& seed) {
  Statement done = db.Prepare("SELECT 1 FROM demo_seeds WHERE name = ?1");
  done.Bind(1, QString::fromLatin1(name));
  if (done.Step()) return true;
  if (!done.ok() || !seed()) return false;
  Statement note = db.Prepare("INSERT OR IGNORE INTO demo_seeds (name) VALUES (?1)");
  return note.Bind(1, QString::fromLatin1(name)).Run();
}

}  // namespace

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
  // A store that a run under a looser umask left is made the server user's alone before it is opened; SQLite gives
  // the journals it makes the store's mode. (The secret is not: one that others could read is made anew.) A store,
  // journal or file folder that another user made, in a folder open to all, stays theirs whatever its mode: the
  // server does not start on it.
  const QFileInfo db_file(db_path);
  const QString files_folder = db_file.dir().filePath(db_file.completeBaseName() + QStringLiteral("-files"));
  const auto own = [&error](const QString& path) {
    const std::string native = QFile::encodeName(path).toStdString();
    os::MakeOwnerOnly(native);
    if (os::IsOwnersAlone(native)) return true;
    error = QStringLiteral(
                "%1 is not the server user's alone (another user owns it, or may reach it); not starting "
                "on it")
                .arg(path);
    return false;
  };
  for (const char* part : {"", "-wal", "-shm", "-journal"}) {
    if (!own(db_path + QLatin1String(part))) return false;
  }
  if (!QDir().mkpath(files_folder)) {
    error = QStringLiteral("cannot make the file folder %1").arg(files_folder);
    return false;
  }
  if (!own(files_folder)) return false;
  if (!db_.Open(db_path)) {
    error = db_.error();
    return false;
  }
  // One made by another user between the look and the opening.
  if (!own(db_path)) return false;
  secret_path_ = SecretPathFor(db_path);
  secret_ = LoadOrMakeSecret(secret_path_, error);
  if (secret_.isEmpty()) return false;
  files_ = std::make_unique<FileHttpServer>(db_, files_folder);
  const struct {
    bool wanted;
    const char* name;
    std::function<bool()> run;
  } seeds[] = {
      {options_.demo_users, "users", [this] { return SeedDemoUsers(db_); }},
      {options_.demo_world, "world", [this] { return SeedDemoWorld(db_); }},
      {options_.demo_world, "people", [this] { return SeedDemoPeople(db_); }},
      {options_.demo_world, "lists", [this] { return SeedDemoLists(db_); }},
      {options_.demo_world, "search", [this] { return SeedDemoSearch(db_); }},
      {options_.demo_world, "pictures", [this] { return SeedDemoPictures(db_, files_->pictures()); }},
      {options_.demo_world, "channels", [this] { return SeedDemoChannels(db_, files_->pictures()); }},
      {options_.demo_world, "topics", [this] { return SeedDemoTopics(db_); }},
      {options_.demo_world, "music", [this] { return SeedDemoMusic(db_); }},
      {options_.demo_world, "finding", [this] { return SeedDemoFinding(db_); }},
  };
  bool seeded = SeedDemoAccounts(db_);
  for (const auto& seed : seeds) seeded = seeded && (!seed.wanted || SeedOnce(db_, seed.name, seed.run));
  if (!seeded) {
    error = QStringLiteral("cannot add the demo accounts to %1").arg(db_path);
    return false;
  }
  // The file port first: the handlers build addresses with it.
  if (!ListenForFiles(error)) return false;
  ServiceConfig services = options_.services;
  services.file_port = files_->port();
  commands_ = std::make_unique<CommandServer>(db_, services,
                                              Admission{secret_, options_.control || options_.fault_seed.has_value()});
  InstallUnreadCountPushes(*commands_, db_);
  commands_->SetFaults(options_.fault_seed);
  return commands_->Listen(options_.port, error);
}

bool SkribServer::ListenForFiles(QString& error) {
  if (options_.http_port != 0) return files_->Listen(options_.http_port, error);
  const uint16_t last = LastFilePort(db_);
  QString taken;
  if (last == 0 || !files_->Listen(last, taken)) {
    if (!files_->Listen(0, error)) return false;
    if (last != 0) {
      qWarning(
          "server: the file port %u of the last run is taken; listening on %u, so the addresses given before "
          "do not reach this server",
          last, files_->port());
    }
  }
  if (!KeepFilePort(db_, files_->port()))
    qWarning("server: cannot keep the file port %u for the next run", files_->port());
  return true;
}

}  // namespace server
