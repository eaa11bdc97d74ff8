#include "platform/corekit/mv_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_printf.h"
#include "platform/corekit/sys_info.h"
#include "platform/os/clock.h"

namespace {

constexpr int kCounterLevel = 4;
// Lines to the file are gathered and written together, at most this long after the first of them.
constexpr auto kFlushDelay = std::chrono::milliseconds(100);
constexpr std::size_t kFileBuffer = 64 * 1024;

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  int most = INT_MAX;  // the highest level written
  int echo = -1;       // the highest level also written to standard error while a file is open
  Util::Log::Watcher watcher = nullptr;
  void* watcher_context = nullptr;
  // The file that the environment names for slip lines, opened with the first of them.
  std::string slip_path;
  int slip_fd = -1;
  // The writer of gathered lines, started with the first line to a file.
  std::condition_variable wake;
  std::thread flusher;
  bool unflushed = false, stopping = false;

  LogState() {
    if (const char* path = std::getenv(Util::Log::kSlipFileVariable)) slip_path = path;
  }
  ~LogState() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      if (file) std::fflush(file);
      if (slip_fd >= 0) ::close(slip_fd);
    }
    wake.notify_all();
    if (flusher.joinable()) flusher.join();
  }
  // Under the lock: one write a line, so that lines of several processes sharing the file stay whole, and none waits
  // in a buffer when the program is killed.
  void WriteSlip(const std::string& line) {
    if (slip_fd < 0 && !slip_path.empty()) {
      slip_fd = ::open(slip_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (slip_fd < 0) slip_path.clear();  // tried once
    }
    if (slip_fd < 0) return;
    [[maybe_unused]] const ssize_t wrote = ::write(slip_fd, line.data(), line.size());
  }
  // Under the lock: a line was put in the file's buffer.
  void Wrote() {
    if (unflushed) return;
    unflushed = true;
    if (!flusher.joinable()) flusher = std::thread([this] { Flushing(); });
    wake.notify_all();
  }
  void Flushing() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      wake.wait(lock, [this] { return unflushed || stopping; });
      if (stopping) break;
      wake.wait_for(lock, kFlushDelay, [this] { return stopping; });
      if (file) std::fflush(file);
      unflushed = false;
    }
  }
};

LogState& State() {
  static LogState state;
  return state;
}

std::string TimeText(INT64 seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  char buf[32] = "0000-00-00 00:00:00Z";
  if (gmtime_r(&t, &utc)) std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%SZ", &utc);
  return buf;
}

// Keeps one entry on one line whatever the text holds.
std::string OneLine(std::u16string_view text) {
  std::string utf8 = Util::Convert::Utf8FromWS(text);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

void MVLog_DoMVLogVW(const MVLogRecord* record, const char16_t* tag, const char16_t* fmt, va_list args) {
  MVLogRecord rec = record ? *record : MVLogRecord{};
  std::u16string text = MVFormatV(fmt, args);
  std::u16string_view tag_text = tag ? std::u16string_view(tag) : std::u16string_view();

  std::string line = TimeText(rec.time);
  line += " L" + std::to_string(rec.level) + " T" + std::to_string(rec.thread_id) + " K" + std::to_string(rec.tick);
  if (rec.level >= kCounterLevel) line += " P" + std::to_string(rec.perf_counter);
  line += " [" + OneLine(tag_text) + "] " + OneLine(text) + "\n";

  LogState& s = State();
  Util::Log::Watcher watcher;
  void* context;
  {
    std::lock_guard lock(s.mutex);
    // A line above the level is not kept: only a watcher hears of it.
    if (rec.level <= s.most && s.file) {
      std::fwrite(line.data(), 1, line.size(), s.file);
      s.Wrote();
      if (rec.level <= s.echo) std::fwrite(line.data(), 1, line.size(), stderr);
    } else if (rec.level <= s.most) {
      std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (!s.slip_path.empty() && Util::Log::IsSlip(tag_text)) s.WriteSlip(line);
    watcher = s.watcher;
    context = s.watcher_context;
  }
  if (watcher) watcher(context, rec, tag_text, text);
}

void MVLog_DoMVLogW(const MVLogRecord* record, const char16_t* tag, const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  MVLog_DoMVLogVW(record, tag, fmt, args);
  va_end(args);
}

namespace Util::Log {

bool IsSlip(std::u16string_view tag) { return tag == kTagTypeMismatch || tag == kTagMissing || tag == kTagHiddenSize; }

bool SetLogFile(std::u16string_view path) {
  std::FILE* file = nullptr;
  if (!path.empty()) {
    std::filesystem::path p(Util::Convert::Utf8FromWS(path));
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // A link planted in the log's place is not followed, and only a plain file is written, for its owner alone.
    const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || ::fchmod(fd, 0600) != 0) {
      ::close(fd);
      return false;
    }
    file = ::fdopen(fd, "a");
    if (!file) {
      ::close(fd);
      return false;
    }
    std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);
  }
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = file;
  s.unflushed = false;
  return true;
}

void Flush() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fflush(s.file);
  s.unflushed = false;
}

void CloseLogFile() { SetLogFile(u""); }

void SetLevel(int most) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.most = most;
}

void SetEchoLevel(int most) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = most;
}

MVLogRecord StampRecord(int level) {
  MVLogRecord rec;
  rec.level = level;
  rec.thread_id = GetCurrentThreadId();
  rec.tick = GetTickCount();
  rec.time = os::WallTimeSeconds();
  rec.perf_counter = level >= kCounterLevel ? GetPerformanceCounter() : 0;
  rec.file = "file";
  rec.function = "func";
  return rec;
}

void Write(int level, const char16_t* tag, const char16_t* fmt, ...) {
  MVLogRecord rec = StampRecord(level);
  va_list args;
  va_start(args, fmt);
  MVLog_DoMVLogVW(&rec, tag, fmt, args);
  va_end(args);
}

void SetWatcher(Watcher watcher, void* context) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.watcher = watcher;
  s.watcher_context = context;
}

}  // namespace Util::Log
