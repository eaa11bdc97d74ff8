#include "core/text/text_scan.h"

#include <algorithm>

namespace SkribText {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr char16_t kKelvinSign = u'\u212A';
constexpr std::u16string_view kSchemeEnd = u"://";
// About how often a message text holds a mark's unit, to size their places once.
constexpr size_t kUnitsPerMark = 4;

// Every mark starts with one of these, or holds it where a link's scheme ends.
bool IsMarkChar(char16_t c) {
  switch (c) {
    case u'#':
    case u'@':
    case u'/':
    case u':':
    case u'\uFF03':
    case u'\uFF20':
      return true;
    default:
      return false;
  }
}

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

char16_t Matched(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + (u'a' - u'A'));
  if (c == kKelvinSign) return u'k';
  return IsSurrogate(c) ? kReplacement : c;
}

}  // namespace

TextScan::TextScan(const std::u16string& text, std::pmr::memory_resource* memory)
    : text_(text), lower_(text.size(), u'\0', memory), marks_(memory) {
  marks_.reserve(text.size() / kUnitsPerMark);
  for (size_t at = 0; at < text.size(); ++at) {
    lower_[at] = Matched(text[at]);
    if (IsMarkChar(lower_[at])) marks_.push_back(static_cast<uint32_t>(at));
  }
}

std::span<const uint32_t> TextScan::MarksFrom(size_t from, Cursor& cursor) const {
  while (cursor.next < marks_.size() && marks_[cursor.next] < from) ++cursor.next;
  return std::span<const uint32_t>(marks_).subspan(cursor.next);
}

size_t TextScan::FindMark(std::span<const std::u16string_view> marks, size_t from, Cursor& cursor) const {
  for (size_t at : MarksFrom(from, cursor)) {
    for (std::u16string_view mark : marks) {
      if (lower_[at] == mark[0]) return at;
    }
  }
  return std::u16string::npos;
}

// Schemes that share a "://" cannot start at different places, so the first one whose
// start is not before `from` is the earliest.
size_t TextScan::FindScheme(std::span<const std::u16string_view> schemes, size_t from, Cursor& cursor,
                            size_t* end) const {
  for (size_t colon : MarksFrom(from, cursor)) {
    if (lower_.compare(colon, kSchemeEnd.size(), kSchemeEnd) != 0) continue;
    for (std::u16string_view scheme : schemes) {
      const size_t name = scheme.size() - kSchemeEnd.size();
      if (colon < from + name) continue;
      const size_t start = colon - name;
      if (lower_.compare(start, name, scheme, 0, name) == 0) {
        *end = colon + kSchemeEnd.size();
        return start;
      }
    }
  }
  return std::u16string::npos;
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
