/*
 * Writes tagged lines to the framework's log and limits each tag separately. HostLog counts lines
 * per tag under a mutex and calls Write only after releasing it.
 */
#include "zimo/core/host_log.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_log.h"

namespace zimo {
namespace {

constexpr int kHostLogLevel = 2;
constexpr int kLinesPerWindow = 20;
constexpr std::chrono::seconds kWindow{10};

struct TagWindow {
  std::chrono::steady_clock::time_point start{};
  int lines = 0;
  std::uint64_t left_out = 0;
};

void Write(const std::u16string& tag, const std::u16string& text) {
  // The message is data, never a format.
  Util::Log::Write(kHostLogLevel, tag.c_str(), u"%s", text.c_str());
}

}  // namespace

void HostLog(std::string_view tag, std::string_view message) {
  static std::mutex mutex;
  static std::map<std::string, TagWindow, std::less<>> windows;
  const std::u16string wide_tag = u"Zimo|" + Util::Convert::Utf8ToWS(tag);
  std::uint64_t left_out = 0;
  {
    std::lock_guard lock(mutex);
    auto it = windows.find(tag);
    if (it == windows.end()) it = windows.emplace(std::string(tag), TagWindow{}).first;
    TagWindow& w = it->second;
    const auto now = std::chrono::steady_clock::now();
    // Zero lines marks a tag not seen before. With 50 messages inside one window, 20 are written
    // and 30 counted; the next message after the window reports the 30 and then opens a new window
    // as its first line.
    if (w.lines == 0 || now - w.start >= kWindow) {
      left_out = w.left_out;
      w = TagWindow{now, 0, 0};
    }
    if (w.lines == kLinesPerWindow) {
      ++w.left_out;
      return;
    }
    ++w.lines;
  }
  // The count was copied out under the lock, because the window has been reset by now. This notice
  // does not use up one of the 20 lines.
  if (left_out > 0) {
    Write(wide_tag, Util::Convert::Utf8ToWS(std::to_string(left_out) + " more lines of this kind were left out"));
  }
  Write(wide_tag, Util::Convert::Utf8ToWS(message));
}

}  // namespace zimo
