#include "core/text/text_scan.h"

#include <algorithm>

#include "platform/corekit/mv_string.h"
#include "platform/os/mv_regex.h"

namespace SkribText {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool IsHostChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
}

// Every character of a URL's path, after lower-casing.
bool IsUrlChar(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  return std::u16string_view(u"-_.:/$+!*(),;@&=?~#%'").find(c) != std::u16string_view::npos;
}

}  // namespace

TextScan::TextScan(const std::u16string& text) : text_(text) {
  CMVStringW lower(text);
  lower.MakeLower();
  for (char16_t& c : lower) {
    if (IsSurrogate(c)) c = kReplacement;
  }
  lower_ = std::move(lower);
  url_run_end_.resize(lower_.size() + 1);
  url_run_end_[lower_.size()] = lower_.size();
  for (size_t i = lower_.size(); i-- > 0;) url_run_end_[i] = IsUrlChar(lower_[i]) ? url_run_end_[i + 1] : i;
}

size_t TextScan::Next(std::u16string_view mark, size_t from) {
  auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.mark == mark; });
  if (it != seen_.end() && it->from <= from && (it->found == std::u16string::npos || it->found >= from)) {
    return it->found;
  }
  size_t found = from <= lower_.size() ? lower_.find(mark, from) : std::u16string::npos;
  if (it == seen_.end()) {
    seen_.push_back({mark, from, found});
  } else {
    it->from = from;
    it->found = found;
  }
  return found;
}

bool TextScan::FindFirstOf(std::span<const std::u16string_view> marks, size_t from, size_t* start, size_t* end) {
  bool any = false;
  *start = *end = lower_.size();
  for (std::u16string_view mark : marks) {
    size_t at = Next(mark, from);
    if (at != std::u16string::npos && at < *start) {
      *start = at;
      *end = at + mark.size();
      any = true;
    }
  }
  return any;
}

bool TextScan::FindFrom(std::u16string_view mark, size_t from, size_t* start, size_t* end) {
  return FindFirstOf(std::span<const std::u16string_view>(&mark, 1), from, start, end);
}

size_t TextScan::MatchAt(const CMVRegex& pattern, size_t at, size_t limit) const {
  std::u16string_view window = Lower(at, limit);
  CMVRegex::Match match;
  if (!pattern.MatchAt(window, 0, &match)) return 0;
  return match.end;
}

size_t TextScan::UrlRunLength(size_t at) const { return at < lower_.size() ? url_run_end_[at] - at : 0; }

size_t TextScan::HostRunLength(size_t at) const {
  size_t end = at;
  while (end < lower_.size() && IsHostChar(lower_[end])) ++end;
  return end - at;
}

size_t TextScan::DigitsEnd(size_t at) const {
  while (at < lower_.size() && lower_[at] >= u'0' && lower_[at] <= u'9') ++at;
  return at;
}

std::u16string_view TextScan::Lower(size_t at, size_t n) const {
  if (at >= lower_.size()) return {};
  return std::u16string_view(lower_).substr(at, n);
}

}  // namespace SkribText
