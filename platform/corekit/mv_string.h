#pragma once
// The framework's wide string: a std::u16string with the helpers that callers
// expect. Lengths and positions count UTF-16 units.

#include <string>
#include <string_view>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

class COREKIT_EXPORT CMVStringW : public std::u16string {
 public:
  CMVStringW() = default;
  /// A null text gives the empty string.
  CMVStringW(const char16_t* text) : std::u16string(text ? text : u"") {}
  CMVStringW(const char16_t* text, std::size_t len) : std::u16string(text ? text : u"", text ? len : 0) {}
  CMVStringW(std::u16string_view text) : std::u16string(text) {}
  CMVStringW(const std::u16string& text) : std::u16string(text) {}
  CMVStringW(std::u16string&& text) : std::u16string(std::move(text)) {}

  int GetLength() const { return static_cast<int>(size()); }
  bool IsEmpty() const { return empty(); }
  const char16_t* GetString() const { return c_str(); }
  void Empty() { clear(); }

  /// Blanks are space, tab, CR, LF, vertical tab, form feed, no-break and ideographic space.
  static bool IsBlank(char16_t c);
  CMVStringW& Trim();
  CMVStringW& TrimLeft();
  CMVStringW& TrimRight();
  /// Trims the given characters instead of blanks.
  CMVStringW& Trim(std::u16string_view chars);

  /// The next token after `*pos` between any of `delims`, skipping empty ones.
  /// Past the last token it returns the empty string and sets `*pos` to -1.
  CMVStringW Tokenize(std::u16string_view delims, int* pos) const;
  /// Ordering that ignores letter case (simple case folding, unit by unit).
  int CompareNoCase(std::u16string_view other) const;
  CMVStringW& MakeUpper();
  CMVStringW& MakeLower();

  /// Position of `what` at or after `start`, or -1.
  int Find(std::u16string_view what, int start = 0) const;
  int Find(char16_t c, int start = 0) const;
  /// Replaces every occurrence, left to right; returns how many. An empty `from` replaces nothing.
  int Replace(std::u16string_view from, std::u16string_view to);
  /// Removes every `c`; returns how many.
  int Remove(char16_t c);
  CMVStringW Left(int n) const;
  CMVStringW Right(int n) const;
  CMVStringW Mid(int start, int n = -1) const;

  /// Replaces the content with the formatted text (the wide printf of mv_printf.h).
  void Format(const char16_t* fmt, ...);
  void AppendFormat(const char16_t* fmt, ...);

  /// Decimal text to number, blanks around allowed, a sign only for signed types.
  /// False, with *out untouched, for anything else or a value out of range.
  bool ToUInt32(DWORD* out) const;
  bool ToInt32(INT* out) const;
  bool ToUInt64(UINT64* out) const;
  bool ToInt64(INT64* out) const;
  static CMVStringW FromUInt32(DWORD v);
  static CMVStringW FromInt32(INT v);
  static CMVStringW FromUInt64(UINT64 v);
  static CMVStringW FromInt64(INT64 v);
};

namespace Util::Convert {

/// The number parsers of CMVStringW, for any text.
COREKIT_EXPORT bool StrToUInt32(std::u16string_view text, DWORD* out);
COREKIT_EXPORT bool StrToInt32(std::u16string_view text, INT* out);
COREKIT_EXPORT bool StrToUInt64(std::u16string_view text, UINT64* out);
bool StrToInt64(std::u16string_view text, INT64* out);

}  // namespace Util::Convert
