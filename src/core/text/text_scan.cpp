#include "core/text/text_scan.h"

#include <algorithm>

namespace SkribText {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr char16_t kKelvinSign = u'\u212A';
// Every mark holds one of these (IsMarkChar): the topic, mention and face marks, and
// the slashes of link schemes.
constexpr std::u16string_view kMarkChars = u"#@/\uFF03\uFF20";

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool IsHostChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
}

bool IsAsciiLetter(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAccountChar(char16_t c) { return IsAsciiLetter(c) || IsDigit(c) || c == u'-' || c == u'_'; }
bool IsEndingChar(char16_t c) { return IsAsciiLetter(c) || c == u'-'; }

constexpr size_t kMinEnding = 2, kMaxEnding = 5;
constexpr int kAddressGroups = 4;
constexpr size_t kMaxGroupDigits = 3;

// A name over host characters: labels parted by dots, ending in a dot and two to
// five letters or hyphens. Of the dots that follow the first label and start a label,
// the last whose label begins so ends the name there.
size_t HostNameLength(std::u16string_view host) {
  size_t at = host.find(u'.');
  if (at == 0) return 0;
  size_t end = 0;
  while (at < host.size() && at + 1 < host.size() && host[at + 1] != u'.') {
    size_t letters = 0;
    while (letters < kMaxEnding && at + 1 + letters < host.size() && IsEndingChar(host[at + 1 + letters])) ++letters;
    if (letters >= kMinEnding) end = at + 1 + letters;
    at = host.find(u'.', at + 1);
  }
  return end;
}

// Four groups of one to three digits parted by dots; the last group takes at most three.
size_t HostAddressLength(std::u16string_view host) {
  size_t at = 0;
  for (int group = 0; group < kAddressGroups; ++group) {
    size_t digits = 0;
    while (at + digits < host.size() && IsDigit(host[at + digits])) ++digits;
    if (digits == 0) return 0;
    if (group == kAddressGroups - 1) return at + std::min(digits, kMaxGroupDigits);
    if (digits > kMaxGroupDigits || at + digits >= host.size() || host[at + digits] != u'.') return 0;
    at += digits + 1;
  }
  return 0;
}

// Every character of a URL's path, after lower-casing.
bool IsUrlChar(char16_t c) {
  if (IsAsciiLetter(c) || IsDigit(c)) return true;
  return c < 0x80 && std::u16string_view(u"-_.:/$+!*(),;@&=?~#%'").find(c) != std::u16string_view::npos;
}

bool IsMarkChar(char16_t c) {
  switch (c) {
    case u'#':
    case u'@':
    case u'/':
    case u'\uFF03':
    case u'\uFF20':
      return true;
    default:
      return false;
  }
}

char16_t Matched(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + (u'a' - u'A'));
  if (c == kKelvinSign) return u'k';
  return IsSurrogate(c) ? kReplacement : c;
}

}  // namespace

TextScan::TextScan(const std::u16string& text) : text_(text), lower_(text.size(), u'\0') {
  for (size_t i = 0; i < text.size(); ++i) {
    lower_[i] = Matched(text[i]);
    if (IsMarkChar(lower_[i])) mark_chars_.push_back(i);
  }
}

// Looks only where the first of the mark's units that marks hold stands.
size_t TextScan::Search(std::u16string_view mark, size_t from) const {
  if (from > lower_.size()) return std::u16string::npos;
  const size_t key = mark.find_first_of(kMarkChars);
  if (key == std::u16string_view::npos) return lower_.find(mark, from);
  for (auto it = std::lower_bound(mark_chars_.begin(), mark_chars_.end(), from + key); it != mark_chars_.end(); ++it) {
    const size_t start = *it - key;
    if (lower_[*it] == mark[key] && lower_.compare(start, mark.size(), mark) == 0) return start;
  }
  return std::u16string::npos;
}

size_t TextScan::Next(std::u16string_view mark, size_t from) {
  auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) {
    return (s.mark.data() == mark.data() && s.mark.size() == mark.size()) || s.mark == mark;
  });
  if (it != seen_.end() && it->from <= from && (it->found == std::u16string::npos || it->found >= from)) {
    return it->found;
  }
  size_t found = Search(mark, from);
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

size_t TextScan::TopicBodyAt(size_t at, size_t limit, bool full_width) const {
  std::u16string_view window = Lower(at, limit);
  const size_t close = window.find_first_of(full_width ? std::u16string_view(u"#\uFF03") : std::u16string_view(u"#"));
  if (close == std::u16string_view::npos) return 0;
  if (close > 0 && window[close] == u'#') return close + 1;
  // A full-width mark closes only a topic that it follows at once.
  return close == 0 && window[0] == u'\uFF03' ? 1 : 0;
}

size_t TextScan::AccountAt(size_t at, size_t limit) const {
  std::u16string_view window = Lower(at, limit);
  if (window.empty() || !IsAsciiLetter(window[0])) return 0;
  size_t n = 1;
  while (n < window.size() && IsAccountChar(window[n])) ++n;
  return n;
}

size_t TextScan::UrlHostAt(size_t at) const {
  std::u16string_view host = Lower(at, HostRunLength(at));
  if (host.empty()) return 0;
  const size_t name = HostNameLength(host);
  return name != 0 ? name : HostAddressLength(host);
}

size_t TextScan::UrlRunLength(size_t at) const {
  size_t end = at;
  while (end < lower_.size() && IsUrlChar(lower_[end])) ++end;
  return end - at;
}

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
