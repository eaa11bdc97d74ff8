#include "zimo/core/host_log.h"

#include <cstdio>
#include <mutex>

namespace zimo {
namespace {

struct LogFile {
  std::mutex mu;
  std::FILE* file = nullptr;
  ~LogFile() {
    if (file) std::fclose(file);
  }
};

LogFile& TheLog() {
  static LogFile log;
  return log;
}

}  // namespace

void SetHostLogFile(const std::string& path) {
  LogFile& log = TheLog();
  std::lock_guard lock(log.mu);
  if (log.file) std::fclose(log.file);
  log.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void HostLog(std::string_view tag, std::string_view message) {
  LogFile& log = TheLog();
  std::lock_guard lock(log.mu);
  std::fprintf(stderr, "zimo %.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(), static_cast<int>(message.size()),
               message.data());
  if (log.file) {
    std::fprintf(log.file, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(), static_cast<int>(message.size()),
                 message.data());
    std::fflush(log.file);
  }
}

}  // namespace zimo
