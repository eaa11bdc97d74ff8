#include "core/text/text_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SkribText {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr char16_t kKelvinSign = u'\u212A';
constexpr std::u16string_view kSchemeEnd = u"://";

// Every mark starts with one of "#@＃＠", or holds ":" or "/" where a link's scheme ends.
// The full-width marks stand where their half-width ones do, 0xFEE0 further on; the
// four ASCII units are bits of one word, from '#' on.
constexpr char16_t kFullWidthOffset = 0xFEE0;
constexpr char16_t kFirstMarkChar = u'#';
constexpr uint32_t kMarkBits = 1u << (u'#' - kFirstMarkChar) | 1u << (u'/' - kFirstMarkChar) |
                               1u << (u':' - kFirstMarkChar) | 1u << (u'@' - kFirstMarkChar);
constexpr unsigned kMarkSpan = u'@' - kFirstMarkChar + 1;
bool IsMarkChar(char16_t c) {
  const unsigned half = c == u'\uFF03' || c == u'\uFF20' ? c - kFullWidthOffset : c;
  const unsigned bit = half - kFirstMarkChar;
  return bit < kMarkSpan && (kMarkBits >> bit & 1u) != 0;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// What each ASCII unit can be part of, after lower-casing.
enum CharUse : uint8_t { kHostChar = 1, kUrlChar = 2 };
constexpr std::array<uint8_t, 128> kCharUses = [] {
  std::array<uint8_t, 128> uses{};
  for (char16_t c = u'a'; c <= u'z'; ++c) uses[c] = kHostChar | kUrlChar;
  for (char16_t c = u'0'; c <= u'9'; ++c) uses[c] = kHostChar | kUrlChar;
  for (char16_t c : std::u16string_view(u"-_.")) uses[c] = kHostChar | kUrlChar;
  for (char16_t c : std::u16string_view(u":/$+!*(),;@&=?~#%'")) uses[c] = kUrlChar;
  return uses;
}();
bool HasUse(char16_t c, CharUse use) { return c < kCharUses.size() && (kCharUses[c] & use) != 0; }

bool IsHostChar(char16_t c) { return HasUse(c, kHostChar); }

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
bool IsUrlChar(char16_t c) { return HasUse(c, kUrlChar); }

char16_t Matched(char16_t c) {
  char16_t m = static_cast<char16_t>(c - u'A') < 26 ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
  m = c == kKelvinSign ? u'k' : m;
  return IsSurrogate(c) ? kReplacement : m;
}

// Eight units at a time: Matched() of each, and which of them IsMarkChar() holds for
// (-1 in that lane); most blocks of a text hold no mark at all.
using Lanes = uint16_t __attribute__((vector_size(16)));
constexpr size_t kLanes = sizeof(Lanes) / sizeof(char16_t);
Lanes Pick(Lanes where, Lanes then, Lanes otherwise) { return (then & where) | (otherwise & ~where); }
// The unit `u` in every lane. The lanes' arithmetic and comparisons take their other side as lanes too: the
// compiler of the fuzz build (clang 14) fails on a scalar side there.
constexpr Lanes Splat(char16_t u) { return Lanes{} + static_cast<uint16_t>(u); }

Lanes MatchedLanes(Lanes c, Lanes* marks) {
  constexpr uint16_t kLetters = 26, kSurrogates = 0x800;
  const auto upper = std::bit_cast<Lanes>((c - Splat(u'A')) < Splat(kLetters));
  Lanes m = c + (upper & Splat(u'a' - u'A'));
  m = Pick(std::bit_cast<Lanes>(c == Splat(kKelvinSign)), Splat(u'k'), m);
  m = Pick(std::bit_cast<Lanes>((c - Splat(0xD800)) < Splat(kSurrogates)), Splat(kReplacement), m);
  *marks = std::bit_cast<Lanes>(m == Splat(u'#')) | std::bit_cast<Lanes>(m == Splat(u'@')) |
           std::bit_cast<Lanes>(m == Splat(u'/')) | std::bit_cast<Lanes>(m == Splat(u':')) |
           std::bit_cast<Lanes>(m == Splat(u'\uFF03')) | std::bit_cast<Lanes>(m == Splat(u'\uFF20'));
  return m;
}

// One bit a lane, from the lowest: the lanes of `where` that are set.
unsigned LaneBits(Lanes where) {
#if defined(__SSE2__)
  const auto words = std::bit_cast<__m128i>(where);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(words, _mm_setzero_si128())));
#else
  unsigned bits = 0;
  for (size_t lane = 0; lane < kLanes; ++lane) bits |= where[lane] != 0 ? 1u << lane : 0u;
  return bits;
#endif
}

}  // namespace

// The list of places is sized for every unit first and cut after.
TextScan::TextScan(const std::u16string& text, std::pmr::memory_resource* memory)
    : text_(text), lower_(text, memory), marks_(text.size(), 0, memory) {
  char16_t* lower = lower_.data();
  uint32_t* marks = marks_.data();
  const size_t n = lower_.size();
  size_t found = 0, at = 0;
  for (; at + kLanes <= n; at += kLanes) {
    Lanes units, where;
    std::memcpy(&units, lower + at, sizeof units);
    units = MatchedLanes(units, &where);
    std::memcpy(lower + at, &units, sizeof units);
    for (unsigned bits = LaneBits(where); bits != 0; bits &= bits - 1)
      marks[found++] = static_cast<uint32_t>(at + static_cast<size_t>(std::countr_zero(bits)));
  }
  for (; at < n; ++at) {
    lower[at] = Matched(lower[at]);
    marks[found] = static_cast<uint32_t>(at);
    found += IsMarkChar(lower[at]) ? 1 : 0;
  }
  marks_.resize(found);
}

std::span<const uint32_t> TextScan::MarksFrom(size_t from, Cursor& cursor) const {
  while (cursor.next < marks_.size() && marks_[cursor.next] < from) ++cursor.next;
  return std::span<const uint32_t>(marks_).subspan(cursor.next);
}

size_t TextScan::FindMark(std::span<const std::u16string_view> marks, size_t from, Cursor& cursor) const {
  // A kind of mark has a half-width and at most a full-width form.
  if (marks.size() <= 2) {
    const char16_t half = marks.empty() ? u'\0' : marks.front()[0], full = marks.empty() ? half : marks.back()[0];
    for (size_t at : MarksFrom(from, cursor)) {
      if (lower_[at] == half || lower_[at] == full) return at;
    }
    return std::u16string::npos;
  }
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
    if (lower_[colon] != kSchemeEnd[0] || lower_.compare(colon, kSchemeEnd.size(), kSchemeEnd) != 0) continue;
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
  size_t close = 0;
  while (close < window.size() && window[close] != u'#' && !(full_width && window[close] == u'\uFF03')) ++close;
  if (close == window.size()) return 0;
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
