#pragma once
// The texts the user sees, by key. They live in "*.strings" files, one an area,
// under the skin's strings folder, which the host loads at start; the format is
// described in docs/strings.md.

#include <string_view>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

struct IMVData;

namespace MVStringBundle {

/// The text of `key`, valid for the life of the process. For a key the bundle does
/// not hold, the key itself, and the first such call logs it as missing.
COREKIT_EXPORT const char16_t* LoadStringW(const char16_t* key);
COREKIT_EXPORT bool HasString(std::u16string_view key);

/// Adds the texts of one file. Returns how many were added, or -1 when the file
/// cannot be read. Bad lines and keys already present are logged and skipped.
COREKIT_EXPORT int LoadFile(std::u16string_view path);
/// Adds every "*.strings" file of `folder`, in name order; the count added, -1 when
/// the folder cannot be read.
COREKIT_EXPORT int LoadFolder(std::u16string_view folder);
/// Forgets every text. Earlier results stay readable.
COREKIT_EXPORT void Clear();

}  // namespace MVStringBundle

namespace Util::Convert {

/// A string value that is a bundle reference: this prefix, then the key.
inline constexpr std::u16string_view kBundleRefPrefix = u"@str:";

/// Replaces every string value of `data` (nested records and arrays too) that is a
/// bundle reference with the bundle's text. E_INVALIDARG for a null record.
COREKIT_EXPORT HRESULT ConvertMVDataStringBundle(IMVData* data);

}  // namespace Util::Convert
