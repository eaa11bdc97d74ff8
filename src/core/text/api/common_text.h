#pragma once
// Text helpers of the common family that the host and sibling plug-ins share:
// clean-up of server texts, width-limited cuts, number and time texts. Widths here
// count a character up to U+00FF as one and any other as two.

#include "core/api/export.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

namespace SKCommon::API {

/// Line breaks become blanks and every run of blanks one blank.
SKRIB_EXPORT CMVStringW TranslateString(CMVStringW text);
/// Decodes the entities that server texts carry; "&amp;" last, so "&amp;gt;" gives "&gt;".
SKRIB_EXPORT CMVStringW UrlDecode(CMVStringW text);
/// The text cut where it outgrows `width` full-width units, then "..."; a text that
/// fits comes back as it is.
SKRIB_EXPORT CMVStringW GetCountWStr(CMVStringW text, int width);
/// At most 280 half-width units, never ending inside a mention, a topic or a link;
/// an unfinished one at the end goes even when the whole text fits.
SKRIB_EXPORT CMVStringW ContentCut(CMVStringW text);
/// Appends to *out (made when null) each 32-bit value of `uins` that it does not hold
/// yet, in order. 0 for a null argument.
SKRIB_EXPORT int RemoveRepeatUin(IMVArrayRead* uins, IMVArray** out);
/// A plain mail address: name, one "@", a domain with a dot that neither follows the
/// "@" nor ends the text, no "..", and no "_" in the domain.
SKRIB_EXPORT int IsEmailFormat(CMVStringW text);
/// 12345 reads as 1.2 ten-thousands, 123456789 as 1.2 hundred-millions.
SKRIB_EXPORT CMVStringW FormatNumToString(DWORD n);
/// The message time text of `time` against the regulated time; S_OK.
SKRIB_EXPORT LONG ConverTimeToString(DWORD time, CMVBSTR& text);

}  // namespace SKCommon::API
