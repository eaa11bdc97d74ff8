#include "core/text/text_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/api/constants.h"

namespace SkribText {
namespace {

constexpr char16_t kKelvinSign = u'\u212A';

// Every mark starts with one of these, or holds ":" or "/" where a link's scheme ends.
constexpr char16_t kMarkUnits[] = {kTopicMark, kMentionMark,        kFaceMark,
                                   u':',       kTopicMarkFullWidth, kMentionMarkFullWidth};
bool IsMarkUnit(char16_t c) {
  return std::find(std::begin(kMarkUnits), std::end(kMarkUnits), c) != std::end(kMarkUnits);
}

// What each ASCII unit can be part of, read as it is matched (so capitals as their
// small letters); of the units past ASCII only the Kelvin sign, a "k", is part of any.
enum CharUse : uint8_t { kHostChar = 1, kUrlChar = 2, kAccountChar = 4, kLetter = 8 };
constexpr std::array<uint8_t, 128> kCharUses = [] {
  std::array<uint8_t, 128> uses{};
  for (char16_t c = u'a'; c <= u'z'; ++c) {
    uses[c] = kHostChar | kUrlChar | kAccountChar | kLetter;
    uses[c - u'a' + u'A'] = uses[c];
  }
  for (char16_t c = u'0'; c <= u'9'; ++c) uses[c] = kHostChar | kUrlChar | kAccountChar;
  for (char16_t c : std::u16string_view(u"-_")) uses[c] = kHostChar | kUrlChar | kAccountChar;
  uses[u'.'] = kHostChar | kUrlChar;
  for (char16_t c : std::u16string_view(u":/$+!*(),;@&=?~#%'")) uses[c] = kUrlChar;
  return uses;
}();
bool HasUse(char16_t c, uint8_t use) {
  if (c < kCharUses.size()) return (kCharUses[c] & use) != 0;
  return c == kKelvinSign;
}

bool IsHostChar(char16_t c) { return HasUse(c, kHostChar); }
// Every character of a URL's path.
bool IsUrlChar(char16_t c) { return HasUse(c, kUrlChar); }
bool IsAsciiLetter(char16_t c) { return HasUse(c, kLetter); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAccountChar(char16_t c) { return HasUse(c, kAccountChar); }
bool IsEndingChar(char16_t c) { return IsAsciiLetter(c) || c == u'-'; }

constexpr size_t kMinEnding = 2;
constexpr int kAddressGroups = 4;
constexpr size_t kMaxGroupDigits = 3;

// A name over host characters: labels parted by dots, ending in a label of two or
// more letters or hyphens. Of the labels after the first, the last that is made so
// ends the name; a label is taken whole, never cut short (a ".example" ending is not
// read as ".examp" followed by other text).
size_t HostNameLength(std::u16string_view host) {
  size_t at = host.find(u'.');
  if (at == 0) return 0;
  size_t end = 0;
  while (at < host.size() && at + 1 < host.size() && host[at + 1] != u'.') {
    size_t letters = 0;
    while (at + 1 + letters < host.size() && IsEndingChar(host[at + 1 + letters])) ++letters;
    const size_t after = at + 1 + letters;
    if (letters >= kMinEnding && (after == host.size() || host[after] == u'.')) end = after;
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

constexpr size_t kBlock = 16;

// One bit a unit of the sixteen at `units`, from the lowest: those that a mark starts with.
unsigned MarkBits(const char16_t* units) {
#if defined(__SSE2__)
  auto marks = [](__m128i c) {
    auto is = [c](char16_t mark) { return _mm_cmpeq_epi16(c, _mm_set1_epi16(static_cast<short>(mark))); };
    return _mm_or_si128(_mm_or_si128(_mm_or_si128(is(kMarkUnits[0]), is(kMarkUnits[1])),
                                     _mm_or_si128(is(kMarkUnits[2]), is(kMarkUnits[3]))),
                        _mm_or_si128(is(kMarkUnits[4]), is(kMarkUnits[5])));
  };
  __m128i halves[2];
  std::memcpy(halves, units, sizeof halves);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(marks(halves[0]), marks(halves[1]))));
#else
  unsigned bits = 0;
  for (size_t i = 0; i < kBlock; ++i) bits |= IsMarkUnit(units[i]) ? 1u << i : 0u;
  return bits;
#endif
}

}  // namespace

void TextScan::Marks::Load() {
  base_ = next_;
  if (base_ + kBlock <= size_) {
    bits_ = MarkBits(text_ + base_);
    next_ = base_ + kBlock;
    return;
  }
  bits_ = 0;
  for (size_t at = base_; at < size_; ++at) bits_ |= IsMarkUnit(text_[at]) ? 1u << (at - base_) : 0u;
  next_ = size_;
}

size_t TextScan::FindLast(std::u16string_view lower) const {
  if (lower.empty() || lower.size() > text_.size()) return lower.empty() ? text_.size() : std::u16string::npos;
  for (size_t at = text_.size() - lower.size() + 1; at-- > 0;) {
    if (MatchesAt(at, lower)) return at;
  }
  return std::u16string::npos;
}

size_t TextScan::TopicBodyAt(size_t at, size_t limit, bool full_width) const {
  if (at >= text_.size()) return 0;
  const std::u16string_view window = std::u16string_view(text_).substr(at, limit);
  size_t close = 0;
  while (close < window.size() && window[close] != u'#' && !(full_width && window[close] == u'\uFF03')) ++close;
  if (close == window.size()) return 0;
  if (close > 0 && window[close] == u'#') return close + 1;
  // A full-width mark closes only a topic that it follows at once.
  return close == 0 && window[0] == u'\uFF03' ? 1 : 0;
}

size_t TextScan::AccountAt(size_t at, size_t limit) const {
  if (at >= text_.size()) return 0;
  const std::u16string_view window = std::u16string_view(text_).substr(at, limit);
  if (window.empty() || !IsAsciiLetter(window[0])) return 0;
  size_t n = 1;
  while (n < window.size() && IsAccountChar(window[n])) ++n;
  return n;
}

size_t TextScan::UrlHostAt(size_t at) const {
  const size_t run = HostRunLength(at);
  if (run == 0) return 0;
  const std::u16string_view host = std::u16string_view(text_).substr(at, run);
  const size_t name = HostNameLength(host);
  return name != 0 ? name : HostAddressLength(host);
}

size_t TextScan::UrlRunLength(size_t at) const {
  size_t end = at;
  while (end < text_.size() && IsUrlChar(text_[end])) ++end;
  return end - at;
}

size_t TextScan::HostRunLength(size_t at) const {
  size_t end = at;
  while (end < text_.size() && IsHostChar(text_[end])) ++end;
  return end - at;
}

size_t TextScan::DigitsEnd(size_t at) const {
  while (at < text_.size() && IsDigit(text_[at])) ++at;
  return at;
}

}  // namespace SkribText
