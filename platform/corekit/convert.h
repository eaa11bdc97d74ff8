#pragma once
// Text encodings: UTF-8 and GBK to and from UTF-16.

#include <string>
#include <string_view>

#include "platform/com/types.h"
#include "platform/corekit/export.h"
#include "platform/corekit/mv_shared_units.h"

namespace Util::Convert {

/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
COREKIT_EXPORT std::string Utf8FromWS(std::u16string_view text);
/// UTF-8 to UTF-16; each invalid or cut-off sequence becomes one U+FFFD.
COREKIT_EXPORT std::u16string Utf8ToWS(std::string_view text);
/// As Utf8ToWS, as a record's text value, made with one allocation.
COREKIT_EXPORT MVText Utf8ToText(std::string_view text);
/// True when the bytes are well-formed UTF-8 (overlong forms and surrogates refused).
COREKIT_EXPORT bool IsTextUtf8(std::string_view bytes);
COREKIT_EXPORT bool IsTextUtf8(const BYTE* data, std::size_t size);

/// UTF-16 to GBK; characters that GBK lacks become '?'.
COREKIT_EXPORT std::string UnicodeToGBK(std::u16string_view text);
/// GBK to UTF-16; an invalid sequence becomes U+FFFD.
COREKIT_EXPORT std::u16string GBKToUnicode(std::string_view text);
/// The program's narrow ("ANSI") code page is GBK.
inline std::string UnicodeToAnsi(std::u16string_view text) { return UnicodeToGBK(text); }
inline std::u16string AnsiToUnicode(std::string_view text) { return GBKToUnicode(text); }

}  // namespace Util::Convert
