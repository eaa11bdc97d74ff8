/*
 * Implements the string helpers on top of std::u16string, together with the conversions between
 * decimal text and integers. The parsers for all four integer types run through ParseMagnitude,
 * which works on an unsigned magnitude and a sign, and the writers meet in Decimal, which takes
 * the same pair. The formatting methods hand their arguments to MVFormatV and store the result.
 * Editing methods change the string in place, while those that extract a part return a new string.
 */
#include "platform/corekit/mv_string.h"

#include <QChar>
#include <cstdarg>
#include <limits>

#include "platform/corekit/mv_printf.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Shares IsBlank with the Trim methods, so parsing and trimming agree on what a blank is.
std::u16string_view Unblank(std::u16string_view s) {
  while (!s.empty() && CMVStringW::IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && CMVStringW::IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Parses an optional sign and decimal digits; `limit` is the largest magnitude allowed.
bool ParseMagnitude(std::u16string_view s, bool allow_minus, UINT64 limit_pos, UINT64 limit_neg, UINT64* mag,
                    bool* negative) {
  // Blanks are removed before the sign is looked at, so " -5 " is accepted but "- 5" fails at the
  // inner blank.
  s = Unblank(s);
  *negative = false;
  if (!s.empty() && (s.front() == u'+' || s.front() == u'-')) {
    if (s.front() == u'-') {
      if (!allow_minus) return false;
      *negative = true;
    }
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  UINT64 limit = *negative ? limit_neg : limit_pos;
  UINT64 v = 0;
  for (char16_t c : s) {
    if (!IsDigit(c)) return false;
    UINT64 d = static_cast<UINT64>(c - u'0');
    // Tests v * 10 + d against the limit without computing it, as that could overflow. With limit
    // 4294967295 and v 429496729, digit 5 gives 429496729 and passes; digit 6 gives 429496728 and
    // is refused.
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  *mag = v;
  return true;
}

template <class T>
bool ParseSigned(std::u16string_view s, T* out) {
  using U = std::make_unsigned_t<T>;
  UINT64 mag;
  bool negative;
  UINT64 max = static_cast<UINT64>(std::numeric_limits<T>::max());
  // The negative side reaches one further than the positive: for INT, 2147483648 is allowed only
  // with a minus. The negation below is done in the unsigned type, where this value cannot
  // overflow.
  if (!ParseMagnitude(s, true, max, max + 1, &mag, &negative)) return false;
  *out = negative ? static_cast<T>(static_cast<U>(0) - static_cast<U>(mag)) : static_cast<T>(mag);
  return true;
}

template <class T>
bool ParseUnsigned(std::u16string_view s, T* out) {
  UINT64 mag;
  bool negative;
  // A minus is refused outright, even in "-0", so the negative limit of 0 is not used.
  if (!ParseMagnitude(s, false, std::numeric_limits<T>::max(), 0, &mag, &negative)) return false;
  *out = static_cast<T>(mag);
  return true;
}

CMVStringW Decimal(UINT64 mag, bool negative) {
  // The largest UINT64 has 20 digits, so 24 units leave room for the sign. Digits are written from
  // the end backwards, and the do loop runs once even for 0, giving "0".
  char16_t buf[24];
  int i = 24;
  do {
    buf[--i] = static_cast<char16_t>(u'0' + mag % 10);
    mag /= 10;
  } while (mag);
  if (negative) buf[--i] = u'-';
  return CMVStringW(buf + i, static_cast<std::size_t>(24 - i));
}

}  // namespace

bool CMVStringW::IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\u00A0' ||
         c == u'\u3000';
}

CMVStringW& CMVStringW::TrimLeft() {
  std::size_t i = 0;
  while (i < size() && IsBlank((*this)[i])) ++i;
  erase(0, i);
  return *this;
}

CMVStringW& CMVStringW::TrimRight() {
  std::size_t n = size();
  while (n > 0 && IsBlank((*this)[n - 1])) --n;
  resize(n);
  return *this;
}

// The right end goes first, so that erasing the left blanks moves only the text that is kept.
CMVStringW& CMVStringW::Trim() { return TrimRight().TrimLeft(); }

CMVStringW& CMVStringW::Trim(std::u16string_view chars) {
  std::size_t last = find_last_not_of(chars);
  // Nothing is left when the string is empty or made up only of chars. Past this test a kept
  // character exists, so find_first_not_of below must find one.
  if (last == npos) {
    clear();
    return *this;
  }
  resize(last + 1);
  erase(0, find_first_not_of(chars));
  return *this;
}

// Start with *pos at 0 and pass it back unchanged. "a,,b" split at "," gives "a" with *pos 2, then
// "b" with *pos 4, then the empty string with *pos -1. A returned token is never empty, so an
// empty result marks the end; a null pos also gives one.
CMVStringW CMVStringW::Tokenize(std::u16string_view delims, int* pos) const {
  if (!pos || *pos < 0 || static_cast<std::size_t>(*pos) > size()) {
    if (pos) *pos = -1;
    return {};
  }
  std::size_t start = find_first_not_of(delims, static_cast<std::size_t>(*pos));
  if (start == npos) {
    *pos = -1;
    return {};
  }
  std::size_t end = find_first_of(delims, start);
  if (end == npos) end = size();
  *pos = static_cast<int>(end == size() ? end : end + 1);
  return CMVStringW(std::u16string_view(*this).substr(start, end - start));
}

// Orders by the folded code values, not by the rules of a language. When one string is the
// beginning of the other, the shorter comes first.
int CMVStringW::CompareNoCase(std::u16string_view other) const {
  std::size_t n = std::min(size(), other.size());
  for (std::size_t i = 0; i < n; ++i) {
    char16_t a = QChar::toCaseFolded((*this)[i]), b = QChar::toCaseFolded(other[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (size() == other.size()) return 0;
  return size() < other.size() ? -1 : 1;
}

CMVStringW& CMVStringW::MakeUpper() {
  for (char16_t& c : *this) c = QChar::toUpper(c);
  return *this;
}

CMVStringW& CMVStringW::MakeLower() {
  for (char16_t& c : *this) c = QChar::toLower(c);
  return *this;
}

int CMVStringW::Find(std::u16string_view what, int start) const {
  // start may equal size(), where only an empty `what` is found.
  if (start < 0 || static_cast<std::size_t>(start) > size()) return -1;
  std::size_t at = find(what, static_cast<std::size_t>(start));
  return at == npos ? -1 : static_cast<int>(at);
}

int CMVStringW::Find(char16_t c, int start) const { return Find(std::u16string_view(&c, 1), start); }

int CMVStringW::Replace(std::u16string_view from, std::u16string_view to) {
  // An empty `from` would match at the same place without end, since `at` would not move on.
  if (from.empty()) return 0;
  int count = 0;
  std::u16string out;
  std::size_t at = 0;
  // The search goes on behind each hit in the old text, so inserted text is not searched again:
  // replacing "aa" with "b" in "aaa" gives "ba" and returns 1. Because the result is built apart,
  // `from` and `to` may be views into this string.
  for (std::size_t hit; (hit = find(from, at)) != npos; at = hit + from.size()) {
    out.append(*this, at, hit - at);
    out.append(to);
    ++count;
  }
  if (!count) return 0;
  out.append(*this, at, npos);
  assign(std::move(out));
  return count;
}

int CMVStringW::Remove(char16_t c) {
  std::size_t before = size();
  std::erase(*this, c);
  return static_cast<int>(before - size());
}

CMVStringW CMVStringW::Left(int n) const { return n <= 0 ? CMVStringW() : CMVStringW(substr(0, n)); }

CMVStringW CMVStringW::Right(int n) const {
  if (n <= 0) return {};
  // Clamping to size() keeps the subtraction below from wrapping around.
  std::size_t k = std::min(size(), static_cast<std::size_t>(n));
  return CMVStringW(substr(size() - k));
}

CMVStringW CMVStringW::Mid(int start, int n) const {
  if (start < 0) start = 0;
  // substr throws for a start beyond the end, so this case returns early. A negative start is
  // moved to 0 without shortening n: Mid(-2, 3) of "hello" is "hel". A negative n takes the rest.
  if (static_cast<std::size_t>(start) >= size() || n == 0) return {};
  return CMVStringW(substr(static_cast<std::size_t>(start), n < 0 ? npos : static_cast<std::size_t>(n)));
}

void CMVStringW::Format(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The text is complete before assign replaces the content, so an argument may point into this
  // same string.
  assign(MVFormatV(fmt, args));
  va_end(args);
}

void CMVStringW::AppendFormat(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  append(MVFormatV(fmt, args));
  va_end(args);
}

bool CMVStringW::ToUInt32(DWORD* out) const { return Util::Convert::StrToUInt32(*this, out); }
bool CMVStringW::ToInt32(INT* out) const { return Util::Convert::StrToInt32(*this, out); }
bool CMVStringW::ToUInt64(UINT64* out) const { return Util::Convert::StrToUInt64(*this, out); }
bool CMVStringW::ToInt64(INT64* out) const { return Util::Convert::StrToInt64(*this, out); }

CMVStringW CMVStringW::FromUInt32(DWORD v) { return Decimal(v, false); }
CMVStringW CMVStringW::FromUInt64(UINT64 v) { return Decimal(v, false); }
CMVStringW CMVStringW::FromInt32(INT v) { return FromInt64(v); }
CMVStringW CMVStringW::FromInt64(INT64 v) {
  // Subtracting in UINT64 also handles the smallest INT64, whose magnitude 9223372036854775808
  // does not fit in INT64.
  UINT64 mag = v < 0 ? UINT64{0} - static_cast<UINT64>(v) : static_cast<UINT64>(v);
  return Decimal(mag, v < 0);
}

namespace Util::Convert {

// A null out gives false before any parsing in each of these four.
bool StrToUInt32(std::u16string_view text, DWORD* out) { return out && ParseUnsigned(text, out); }
bool StrToInt32(std::u16string_view text, INT* out) { return out && ParseSigned(text, out); }
bool StrToUInt64(std::u16string_view text, UINT64* out) { return out && ParseUnsigned(text, out); }
bool StrToInt64(std::u16string_view text, INT64* out) { return out && ParseSigned(text, out); }

}  // namespace Util::Convert
