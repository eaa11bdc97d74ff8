#include "server/store/database.h"

#include "server/store/schema_registry.h"

#include <QtDebug>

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

bool Database::Open(const QString& path) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error_ = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_close(db);
    return false;
  }
  db_ = db;
  sqlite3_busy_timeout(db_, 2000);
  QString area;
  if (!Exec("PRAGMA foreign_keys = ON") || !CreateSchemas(*this, area)) {
    error_ = QStringLiteral("cannot create the tables of %1 in %2: %3")
                 .arg(area, path, QString::fromUtf8(sqlite3_errmsg(db_)));
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

bool Database::Exec(const char* sql) {
  if (!db_) return false;
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) qWarning("store: %s", message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

Statement Database::Prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (db_ && sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    qWarning("store: %s", sqlite3_errmsg(db_));
    stmt = nullptr;
  }
  return Statement(db_, stmt);
}

int64_t Database::LastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

}  // namespace server
