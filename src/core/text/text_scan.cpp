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
#include "platform/corekit/link_rules.h"

namespace SkribText {
namespace {

using LinkRules::kKelvinSign;

// Every mark starts with one of these, or holds ":" or "/" where a link's scheme ends.
constexpr char16_t kMarkUnits[] = {kTopicMark, kMentionMark,        kFaceMark,
                                   u':',       kTopicMarkFullWidth, kMentionMarkFullWidth};
bool IsMarkUnit(char16_t c) {
  return std::find(std::begin(kMarkUnits), std::end(kMarkUnits), c) != std::end(kMarkUnits);
}

// An account name's units, besides its first letter.
constexpr bool IsAccountUnit(char16_t c) {
  return LinkRules::IsAsciiLetter(c) || LinkRules::IsDigit(c) || c == u'-' || c == u'_';
}

// What each ASCII unit can be part of, read as it is matched (so capitals as their
// small letters); of the units past ASCII only the Kelvin sign, a "k", is part of any.
enum CharUse : uint8_t { kAccountChar = 1, kLetter = 2 };
constexpr std::array<uint8_t, 128> kCharUses = [] {
  std::array<uint8_t, 128> uses{};
  for (char16_t c = 0; c < uses.size(); ++c) {
    uses[c] = (IsAccountUnit(c) ? kAccountChar : 0) | (LinkRules::IsAsciiLetter(c) ? kLetter : 0);
  }
  return uses;
}();
bool HasUse(char16_t c, uint8_t use) {
  if (c < kCharUses.size()) return (kCharUses[c] & use) != 0;
  return c == kKelvinSign;
}

bool IsAsciiLetter(char16_t c) { return HasUse(c, kLetter); }
bool IsAccountChar(char16_t c) { return HasUse(c, kAccountChar); }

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
  return LinkRules::TopicBodyLength(std::u16string_view(text_).substr(at, limit), full_width);
}

size_t TextScan::AccountAt(size_t at, size_t limit) const {
  if (at >= text_.size()) return 0;
  const std::u16string_view window = std::u16string_view(text_).substr(at, limit);
  if (window.empty() || !IsAsciiLetter(window[0])) return 0;
  size_t n = 1;
  while (n < window.size() && IsAccountChar(window[n])) ++n;
  return n;
}

size_t TextScan::LinkEndAt(size_t host) const { return LinkRules::LinkEnd(text_, host); }

}  // namespace SkribText
