/*
 * Counts warnings in windows that start with their first line and drops those past the limit; the
 * number dropped is reported by the first call after the window has run out, so it waits for
 * another bad request.
 */
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <cstdarg>
#include <cstdio>

namespace server {

bool LogLimiter::Allow() {
  const auto now = std::chrono::steady_clock::now();
  if (lines_ == 0 || now - window_start_ >= kWindow) {
    if (suppressed_ > 0) {
      qWarning("server: %llu more lines about bad requests were left out",
               static_cast<unsigned long long>(suppressed_));
    }
    window_start_ = now;
    lines_ = 0;
    suppressed_ = 0;
  }
  if (lines_ < kLinesPerWindow) {
    ++lines_;
    return true;
  }
  ++suppressed_;
  ++suppressed_total_;
  return false;
}

void LogBadRequest(const char* format, ...) {
  static LogLimiter limiter;
  if (!limiter.Allow()) return;
  constexpr std::size_t kLineBytes = 512;
  char line[kLineBytes];
  va_list args;
  va_start(args, format);
  // Cuts a message longer than 511 characters.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  qWarning("%s", line);
}

}  // namespace server
