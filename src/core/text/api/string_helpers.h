#pragma once
// Small text functions that pages, items and input windows share. Widths count
// half-width units: a UTF-16 unit below U+0080 is one, any other two.

#include <string_view>
#include <vector>

#include "core/api/export.h"
#include "core/api/page_type.h"
#include "platform/corekit/mv_string.h"

namespace Util::Skrib {

/// Every LF becomes a blank; CR stays.
SKRIB_EXPORT CMVStringW StrReturnToSpace(const CMVStringW& text);
/// 1 when the lower-cased text holds the short-link prefix anywhere.
SKRIB_EXPORT int IsShortUrl(CMVStringW text);
/// The page's name in usage reports ("homepage", "topic", ... "other").
SKRIB_EXPORT void GetReportPageName(CMVStringW& out, ESKPAGE_TYPE page);

}  // namespace Util::Skrib

/// Each run of CR, LF and blanks becomes one blank; none at either end.
SKRIB_EXPORT CMVStringW CollapseLineBreaks(CMVStringW text);
/// Without blanks, CR, LF and TAB at either end.
SKRIB_EXPORT CMVStringW TrimBlankCopy(CMVStringW text);
/// The width in full-width units, half a unit rounded up: "ab" and "中" are 1.
SKRIB_EXPORT int GetTextByteWidth(CMVStringW text);
/// A CJK ideograph, an ASCII letter or digit, "_" or "-".
SKRIB_EXPORT bool IsAccountChar(char16_t c);
/// The trimmed text's tokens between blanks and semicolons; `out` is cleared first.
SKRIB_EXPORT void SplitWordList(const CMVStringW& text, std::vector<CMVStringW>& out);
/// A named list's tags joined with ";": 0, with `out` untouched, for more than ten
/// tags or one wider than eight units.
SKRIB_EXPORT int NormalizeListTags(CMVStringW text, CMVStringW& out);
/// The low bytes of up to four characters, the first one highest; later characters
/// push the first ones out.
SKRIB_EXPORT DWORD PackChars(const CMVStringW& text);
/// The characters of a packed value back, from its highest non-zero byte down.
SKRIB_EXPORT void FormatPackedChars(CMVStringW& out, DWORD packed);
SKRIB_EXPORT CMVStringW FormatPackedChars(DWORD packed);
/// The `length` units at `at` stand with no digit right before or right after them,
/// so that a number found there is a whole one and not a piece of a longer one.
SKRIB_EXPORT bool IsWholeNumberAt(std::u16string_view text, size_t at, size_t length);
/// The key of a topic's page: each unit added after rotating right by 13 bits.
SKRIB_EXPORT DWORD HashTopicText(const char16_t* text);
