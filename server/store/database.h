#pragma once
// The server's SQLite state. Statements take outside values only through bound parameters.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

#include "server/export.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SERVER_EXPORT Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  ~Statement();

  bool valid() const { return stmt_ != nullptr; }
  /// Parameters count from 1, as SQLite numbers them.
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, const QString& text);
  Statement& Bind(int index, const QByteArray& blob);
  /// One step: true while a row is there. Done or failed both give false; `ok()` tells them apart.
  bool Step();
  /// Runs the statement to its end; true when nothing failed.
  bool Run();
  /// Makes the statement ready to run again with new values.
  void Reset();
  bool ok() const { return ok_; }

  int64_t ColumnInt(int index) const;
  QString ColumnText(int index) const;
  QByteArray ColumnBlob(int index) const;

 private:
  friend class Database;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt), ok_(stmt != nullptr) {}
  void Check(int rc);

  sqlite3* db_;
  sqlite3_stmt* stmt_;
  bool ok_;
};

class SERVER_EXPORT Database {
 public:
  Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  /// Opens or creates the file and creates every area's tables. False with `error()` set when that fails.
  bool Open(const QString& path);
  /// Opens the store that `other` holds once more, for another thread: it checks and creates nothing. False for a
  /// store in memory, which has no second connection.
  bool OpenBeside(const Database& other);
  bool is_open() const { return db_ != nullptr; }
  /// Whether a transaction is open on this connection.
  bool in_transaction() const;
  QString error() const { return error_; }

  /// Runs fixed SQL (schemas, transactions); never outside text.
  bool Exec(const char* sql);
  /// Inside a transaction that could not begin, every statement fails: nothing of it is kept on its own.
  Statement Prepare(const char* sql);
  int64_t LastInsertId() const;

 private:
  friend class Transaction;

  sqlite3* db_ = nullptr;
  QString error_;
  int refusing_ = 0;  // transactions in scope that could not begin
};

/// Holds a transaction that rolls back unless committed. A commit that fails rolls back too: the connection is out
/// of the transaction either way. One that could not begin (the write lock still held by the other connection after
/// the wait) refuses every statement of its connection until it is committed or ends, so that its writes fail where
/// they would otherwise be kept one by one, and its commit fails.
class Transaction {
 public:
  // It takes the store's write lock at once: another connection (the pictures' worker) that wrote after a read of
  // a deferred transaction would make its first write fail at once, where the lock is waited for.
  explicit Transaction(Database& db) : db_(db) {
    // One begun inside another's transaction fails and its statements belong to the outer one.
    const bool inside = db_.in_transaction();
    open_ = db_.Exec("BEGIN IMMEDIATE");
    refusing_ = !open_ && !inside && db_.is_open();
    if (refusing_) ++db_.refusing_;
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() {
    RollBack();
    StopRefusing();
  }
  bool Commit() {
    StopRefusing();
    if (!open_) return false;
    if (db_.Exec("COMMIT")) {
      open_ = false;
      return true;
    }
    RollBack();
    return false;
  }

 private:
  // The store may have ended the transaction itself (a full disk, an I/O error).
  void RollBack() {
    if (open_ && db_.in_transaction()) db_.Exec("ROLLBACK");
    open_ = false;
  }
  void StopRefusing() {
    if (refusing_) --db_.refusing_;
    refusing_ = false;
  }

  Database& db_;
  bool open_ = false;
  bool refusing_ = false;
};

}  // namespace server
