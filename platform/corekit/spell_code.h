#pragma once
// Latin spell codes of names written in Chinese characters, and the host's fuzzy
// name search, for matching typed letters against nicks.

#include <string>
#include <string_view>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace Util::Py {

/// Spell-code forms.
inline constexpr int kSpellInitials = 1;  // the first letter of each syllable or word
inline constexpr int kSpellFull = 5;      // every syllable, written out

/// The spell code of a GBK text, lower case ASCII, without blanks; Latin letters
/// and digits stay as they are. Empty for an empty text.
COREKIT_EXPORT std::string MakeSpellCode(std::string_view gbk, int mode);

}  // namespace Util::Py

namespace Util::ZimoSearch {

/// Finds `key` in `text` ignoring case, else as a run of its characters in order
/// with others between them. TRUE with the position and length of what matched.
COREKIT_EXPORT BOOL Search(std::u16string_view key, std::u16string_view text, int* position, int* length);

/// `text` as the search compares it: A to Z made lower case, all else as it is.
COREKIT_EXPORT std::u16string FoldCase(std::u16string_view text);
/// `Search` for a key and a text that are both folded already, without copying
/// either: for a caller that searches the same names again and again.
COREKIT_EXPORT BOOL SearchFolded(std::u16string_view key, std::u16string_view text, int* position, int* length);

}  // namespace Util::ZimoSearch
