#pragma once
// Keeps a peer that sends bad requests from filling the log: a few lines each while, then one line that says how
// many were left out.

#include <chrono>
#include <cstdint>

namespace server {

class LogLimiter {
 public:
  static constexpr int kLinesPerWindow = 20;
  static constexpr std::chrono::seconds kWindow{10};

  /// True when the next line may be written; first writes the count of the lines left out since the last window.
  bool Allow();
  /// Lines left out since the server started.
  uint64_t suppressed_total() const { return suppressed_total_; }

 private:
  std::chrono::steady_clock::time_point window_start_{};
  int lines_ = 0;
  uint64_t suppressed_ = 0;
  uint64_t suppressed_total_ = 0;
};

/// Writes a warning about a request that could not be served (printf-style), within one limit shared by the whole
/// program, so that a peer sending bad requests cannot fill the log.
void LogBadRequest(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace server
