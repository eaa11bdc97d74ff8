#pragma once
// Hex text, URL encoding and checksums.

#include <string>
#include <string_view>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace Util::Encode {

/// Upper-case hexadecimal text of the bytes, two digits a byte.
COREKIT_EXPORT std::u16string Encode16(const BYTE* data, std::size_t size);
/// Back from hex text (either case); false, with *out untouched, for an odd length or a non-digit.
COREKIT_EXPORT bool Decode16(std::u16string_view text, std::string* out);

/// Percent-encodes `text`. With `utf8` the text's UTF-8 bytes are encoded, else its
/// GBK bytes. With `reserved` the characters that have a meaning in a URL
/// (":/?#[]@!$&'()*+,;=" and '%') are encoded as well; letters, digits and "-_.~"
/// never are, and a space is always "%20".
COREKIT_EXPORT std::u16string EncodeUrl(std::u16string_view text, bool utf8 = true, bool reserved = true);

/// CRC-32 (the polynomial 0xEDB88320 of zip and PNG) continuing from `crc`; 0 starts a new sum.
COREKIT_EXPORT DWORD CRC32(DWORD crc, const BYTE* data, std::size_t size);

inline constexpr std::size_t kMd5Size = 16;
/// MD5 of the bytes into `digest` (16 bytes).
void MD5(const BYTE* data, std::size_t size, BYTE* digest);
/// MD5 of a file of the OS file system, given by its UTF-16 path; false when it cannot be read.
bool MD5File(std::u16string_view path, BYTE* digest);
/// The hex text of either, empty when the file cannot be read.
COREKIT_EXPORT std::u16string MD5Text(const BYTE* data, std::size_t size);
COREKIT_EXPORT std::u16string MD5FileText(std::u16string_view path);

}  // namespace Util::Encode
