#pragma once
// One SQLite database of the profile. Statements take bound parameters only. A
// file that is not a sound database is set aside (renamed "*.damaged") with a log
// line, and a new one takes its place; without any file the store runs in memory.
// A file another program holds locked is never touched: opening it fails; so does
// a file the machine cannot serve now (a full disk, an I/O error, a read-only file).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zimo {

using DbValue = std::variant<std::int64_t, std::u16string, std::vector<std::uint8_t>>;

/// One result row.
class DbRow {
 public:
  explicit DbRow(sqlite3_stmt* stmt) : stmt_(stmt) {}
  std::int64_t Int(int col) const;
  std::u16string Text(int col) const;
  std::vector<std::uint8_t> Blob(int col) const;

 private:
  sqlite3_stmt* stmt_;
};

class ProfileDb {
 public:
  /// Opens `path` and runs `schema` (statements separated by ';'). A damaged file is
  /// set aside; when no file can be made, the store lives in memory. Returns null,
  /// with `error` saying why, when another program keeps the file locked or the
  /// machine fails a file that is there (it is left as it is).
  static std::shared_ptr<ProfileDb> Open(const std::string& path, const std::string& schema,
                                         std::string* error = nullptr);
  /// Closes the file; later statements fail and change nothing.
  void Close();
  ~ProfileDb();
  ProfileDb(const ProfileDb&) = delete;
  ProfileDb& operator=(const ProfileDb&) = delete;

  /// Runs one statement with `args` bound to ?1, ?2...; `row` sees each result row.
  bool Run(const char* sql, std::initializer_list<DbValue> args = {},
           const std::function<void(const DbRow&)>& row = {});
  /// Runs `fn` inside one transaction; rolls back when it returns false.
  bool Transaction(const std::function<bool()>& fn);

  /// True when the file was found damaged and set aside at Open.
  bool was_damaged() const { return damaged_; }
  bool in_memory() const { return in_memory_; }

 private:
  struct Key {};

 public:
  ProfileDb(Key, sqlite3* db, bool damaged, bool in_memory) : db_(db), damaged_(damaged), in_memory_(in_memory) {}

 private:
  sqlite3* db_;
  bool damaged_;
  bool in_memory_;
};

}  // namespace zimo
