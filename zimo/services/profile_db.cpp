#include "zimo/services/profile_db.h"

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "zimo/core/host_log.h"

namespace zimo {
namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 2000;

enum class Opened { kOk, kBusy, kBad, kFailed };

/// What a failure of the library says of the file. Only its own bytes make it damaged: a file that is not a
/// database, or pages that do not hold together. A lock held by another connection outlasting the busy wait leaves
/// it sound but in use, to be left exactly as it is; anything else (a full disk, an I/O error, a read-only file, no
/// memory) is the machine's, and the file is as sound as it was.
Opened OpenedOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK:
      return Opened::kOk;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Opened::kBad;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Opened::kBusy;
    default:
      return Opened::kFailed;
  }
}

Opened Exec(sqlite3* db, const std::string& sql) {
  return OpenedOf(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
}

/// Whether the database answers and its pages are sound: the check names what it found wrong, and only "ok" says
/// nothing is.
Opened Sound(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return OpenedOf(rc);
  Opened result = Opened::kBad;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* answer = sqlite3_column_text(stmt, 0);
    if (answer && std::string(reinterpret_cast<const char*>(answer)) == "ok") result = Opened::kOk;
  } else {
    result = OpenedOf(rc);
  }
  sqlite3_finalize(stmt);
  return result;
}

// A new store is the profile user's alone from the start; SQLite gives its journals the same mode.
void CreateForOwner(const std::string& path) {
  if (path == ":memory:") return;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

Opened OpenFile(const std::string& path, const std::string& schema, sqlite3** out, std::string* why = nullptr) {
  *out = nullptr;
  // The profile's stores are a few pages each: their pages are taken as they are read, not
  // some twenty at once for every store as it first reads (settings take effect only before
  // the library's first use; later calls change nothing).
  static const bool pages_as_read = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
  (void)pages_as_read;
  CreateForOwner(path);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    if (why) *why = sqlite3_errstr(rc);
    sqlite3_close(db);
    return OpenedOf(rc);
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  Opened result = Sound(db);
  if (result == Opened::kOk) result = Exec(db, schema);
  if (result != Opened::kOk && why) {
    *why = sqlite3_errmsg(db);
    if (const int system = sqlite3_system_errno(db)) *why += std::string(" (") + std::strerror(system) + ")";
  }
  // A file the library could open for reading only takes none of the writes to come.
  if (result == Opened::kOk && sqlite3_db_readonly(db, "main") == 1) {
    result = Opened::kFailed;
    if (why)
      *why = std::string("the file cannot be written (") +
             std::strerror(access(path.c_str(), W_OK) != 0 ? errno : EACCES) + ")";
  }
  if (result != Opened::kOk) {
    // Closed as it is: the last connection's close would copy a log into the store and remove the log.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    return result;
  }
  // The check read every page of the store into its cache; the store's own use reads few of them again.
  sqlite3_db_release_memory(db);
  *out = db;
  return Opened::kOk;
}

// The files that go with a store, by the suffix the library gives them: its journal, a log and the log's index.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// The damaged store goes under a name of its own, and its journal with it under that name, where the library looks
// for it: the new store must take up none of them, and what they hold is kept to be looked at.
void SetAside(const std::string& path) {
  std::error_code ec;
  const auto taken = [&ec](const std::string& name) {
    return fs::exists(name, ec) || std::any_of(std::begin(kCompanions), std::end(kCompanions),
                                               [&](const char* c) { return fs::exists(name + c, ec); });
  };
  std::string aside = path + ".damaged";
  for (int n = 2; taken(aside); ++n) aside = path + ".damaged" + std::to_string(n);
  fs::rename(path, aside, ec);
  for (const char* companion : kCompanions) {
    const std::string from = path + companion;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + companion, ec);
    if (ec) fs::remove(from, ec);
  }
  HostLog("store", "damaged store " + path + " set aside as " + aside);
}

}  // namespace

std::shared_ptr<ProfileDb> ProfileDb::Open(const std::string& path, const std::string& schema, std::string* error) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  bool damaged = false;
  sqlite3* db = nullptr;
  std::string why;
  Opened opened = OpenFile(path, schema, &db, &why);
  if (opened == Opened::kBad && fs::exists(path, ec)) {
    damaged = true;
    SetAside(path);
    opened = OpenFile(path, schema, &db, &why);
  }
  std::string message;
  if (opened == Opened::kBusy) {
    message = "the store " + path + " is in use by another program; it is left as it is";
  } else if (opened == Opened::kFailed && fs::exists(path, ec)) {
    // A sound store that the machine cannot serve now (a full disk, say) is not replaced by an empty one.
    message = "the store " + path + " cannot be opened: " + why + "; it is left as it is";
  }
  if (!message.empty()) {
    HostLog("store", message);
    if (error) *error = message;
    return nullptr;
  }
  bool in_memory = false;
  if (!db) {
    HostLog("store", "cannot open " + path + "; keeping this store in memory for this run");
    in_memory = true;
    OpenFile(":memory:", schema, &db);
  }
  return std::make_shared<ProfileDb>(Key{}, db, damaged, in_memory);
}

ProfileDb::~ProfileDb() { Close(); }

void ProfileDb::Close() {
  sqlite3_close(db_);
  db_ = nullptr;
}

bool ProfileDb::Run(const char* sql, std::initializer_list<DbValue> args,
                    const std::function<void(const DbRow&)>& row) {
  if (!db_) return false;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    HostLog("store", std::string("bad statement: ") + sqlite3_errmsg(db_));
    return false;
  }
  int i = 1;
  for (const DbValue& v : args) {
    if (auto* n = std::get_if<std::int64_t>(&v)) {
      sqlite3_bind_int64(stmt, i, *n);
    } else if (auto* t = std::get_if<std::u16string>(&v)) {
      sqlite3_bind_text16(stmt, i, t->data(), static_cast<int>(t->size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    } else {
      const auto& b = std::get<std::vector<std::uint8_t>>(v);
      // An empty vector may have no data pointer, which SQLite would bind as NULL.
      if (b.empty()) {
        sqlite3_bind_zeroblob(stmt, i, 0);
      } else {
        sqlite3_bind_blob(stmt, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      }
    }
    ++i;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (row) row(DbRow(stmt));
  }
  if (rc != SQLITE_DONE) HostLog("store", std::string("statement failed: ") + sqlite3_errmsg(db_));
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

bool ProfileDb::Transaction(const std::function<bool()>& fn) {
  if (!Run("BEGIN IMMEDIATE")) return false;
  if (fn() && Run("COMMIT")) return true;
  Run("ROLLBACK");
  return false;
}

std::int64_t DbRow::Int(int col) const { return sqlite3_column_int64(stmt_, col); }

std::u16string DbRow::Text(int col) const {
  const void* p = sqlite3_column_text16(stmt_, col);
  int bytes = sqlite3_column_bytes16(stmt_, col);
  if (!p) return {};
  return std::u16string(static_cast<const char16_t*>(p), static_cast<size_t>(bytes) / sizeof(char16_t));
}

std::vector<std::uint8_t> DbRow::Blob(int col) const {
  const void* p = sqlite3_column_blob(stmt_, col);
  int bytes = sqlite3_column_bytes(stmt_, col);
  if (!p || bytes <= 0) return {};
  const auto* b = static_cast<const std::uint8_t*>(p);
  return std::vector<std::uint8_t>(b, b + bytes);
}

}  // namespace zimo
