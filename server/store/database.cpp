#include "server/store/database.h"

#include "server/store/schema_registry.h"

#include <QFile>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

namespace server {

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), ok_(other.ok_) {
  other.stmt_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Check(int rc) {
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  if (ok_) qWarning("store: %s", sqlite3_errmsg(db_));
  ok_ = false;
}

Statement& Statement::Bind(int index, int64_t value) {
  if (stmt_) Check(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::Bind(int index, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (stmt_) Check(sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::Bind(int index, const QByteArray& blob) {
  if (stmt_) Check(sqlite3_bind_blob(stmt_, index, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT));
  return *this;
}

bool Statement::Step() {
  if (!stmt_ || !ok_) return false;
  const int rc = sqlite3_step(stmt_);
  Check(rc);
  return rc == SQLITE_ROW;
}

bool Statement::Run() {
  while (Step()) {
  }
  return ok_;
}

void Statement::Reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int64_t Statement::ColumnInt(int index) const { return stmt_ ? sqlite3_column_int64(stmt_, index) : 0; }

QString Statement::ColumnText(int index) const {
  if (!stmt_) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, index));
}

QByteArray Statement::ColumnBlob(int index) const {
  if (!stmt_) return {};
  const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
  return QByteArray(blob, sqlite3_column_bytes(stmt_, index));
}

Database::Database() = default;

Database::~Database() { sqlite3_close(db_); }

namespace {

constexpr int kBusyTimeoutMs = 2000;

bool InMemory(const QString& path) { return path.isEmpty() || path == QLatin1String(":memory:"); }

// A new store is the server user's alone from the start; SQLite gives its journals the same mode.
void CreateForOwner(const QString& path) {
  if (InMemory(path)) return;
  const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

enum class Soundness { kSound, kDamaged, kBusy, kFailed };

// What a failure of the library says of the store. Only the store's own bytes make it damaged: a file that is not a
// database, or pages that do not hold together. A lock another program holds leaves it in use; anything else (a full
// disk, an I/O error, a read-only file, no memory) is the machine's, and the store is as sound as it was.
Soundness SoundnessOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Soundness::kDamaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Soundness::kBusy;
    default:
      return Soundness::kFailed;
  }
}

// What the library said of its last failure, and what the system said, when it said something.
QString Why(sqlite3* db) {
  QString why = QString::fromUtf8(sqlite3_errmsg(db));
  if (const int system = sqlite3_system_errno(db))
    why += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(strerror(system)));
  return why;
}

// The check's answer, and when it is not "ok" (or the check could not be made), why.
Soundness Check(sqlite3* db, QString& why) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  Soundness result = SoundnessOf(rc);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    const auto* answer = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
    if (answer) {
      // The check names what it found wrong; only "ok" says nothing is.
      result = qstrcmp(reinterpret_cast<const char*>(answer), "ok") == 0 ? Soundness::kSound : Soundness::kDamaged;
    } else {
      result = SoundnessOf(rc);
    }
  }
  if (result != Soundness::kSound) why = Why(db);
  sqlite3_finalize(stmt);
  return result;
}

// The files that go with a store, by the suffix the library gives them: its log, the log's index, its journal.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// The damaged store goes under a name of its own beside it, to be looked at, and its log and journal with it under
// that name, where the library looks for them; the server starts on a new one, which must take up none of them.
QString SetAside(const QString& path) {
  const auto taken = [](const QString& name) {
    return QFile::exists(name) || std::any_of(std::begin(kCompanions), std::end(kCompanions),
                                              [&](const char* c) { return QFile::exists(name + QLatin1String(c)); });
  };
  QString aside = path + QStringLiteral(".damaged");
  for (int n = 2; taken(aside); ++n) aside = path + QStringLiteral(".damaged") + QString::number(n);
  QFile::rename(path, aside);
  for (const char* companion : kCompanions) {
    const QString from = path + QLatin1String(companion);
    if (QFile::exists(from) && !QFile::rename(from, aside + QLatin1String(companion))) QFile::remove(from);
  }
  return aside;
}

}  // namespace

bool Database::Open(const QString& path) {
  sqlite3* db = nullptr;
  for (int attempt = 0;; ++attempt) {
    CreateForOwner(path);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      error_ = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
      sqlite3_close(db);
      return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    QString why;
    const Soundness soundness = Check(db, why);
    if (soundness == Soundness::kSound) break;
    // Closed as it is: the last connection's close would copy the log into the store and remove the log.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    db = nullptr;
    if (soundness == Soundness::kFailed) {
      // A store it may not write (a read-only file system, say) fails at files the library makes beside it.
      if (access(QFile::encodeName(path).constData(), W_OK) != 0) {
        why += QStringLiteral("; the store cannot be written: %1").arg(QString::fromLocal8Bit(strerror(errno)));
      }
      error_ = QStringLiteral("cannot open %1: %2; the store is left as it is").arg(path, why);
      return false;
    }
    if (soundness == Soundness::kBusy || attempt > 0 || InMemory(path)) {
      error_ = QStringLiteral("cannot open %1: %2")
                   .arg(path, soundness == Soundness::kBusy ? QStringLiteral("another program holds it")
                                                            : QStringLiteral("damaged"));
      return false;
    }
    const QString aside = SetAside(path);
    qWarning("store: %s is damaged; set aside as %s, starting on a new store", qPrintable(path), qPrintable(aside));
  }
  db_ = db;
  QString area;
  // With a write-ahead log a connection that writes holds up none that reads, nor waits for them.
  if (!InMemory(path) && !Exec("PRAGMA journal_mode = WAL"))
    qWarning("store: %s keeps a rollback journal", qPrintable(path));
  if (!Exec("PRAGMA foreign_keys = ON") || !CreateSchemas(*this, area)) {
    error_ = QStringLiteral("cannot create the tables of %1 in %2: %3")
                 .arg(area, path, QString::fromUtf8(sqlite3_errmsg(db_)));
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

bool Database::OpenBeside(const Database& other) {
  const char* file = other.db_ ? sqlite3_db_filename(other.db_, "main") : nullptr;
  if (!file || !*file) {
    error_ = QStringLiteral("the store has no file to open again");
    return false;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    error_ =
        QStringLiteral("cannot open %1 again: %2").arg(QString::fromUtf8(file), QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  db_ = db;
  return Exec("PRAGMA foreign_keys = ON");
}

bool Database::Exec(const char* sql) {
  if (!db_ || refusing_ > 0) return false;
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) qWarning("store: %s", message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

Statement Database::Prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (refusing_ > 0) return Statement(db_, nullptr);
  if (db_ && sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    qWarning("store: %s", sqlite3_errmsg(db_));
    stmt = nullptr;
  }
  return Statement(db_, stmt);
}

bool Database::in_transaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

int64_t Database::LastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

}  // namespace server
