#pragma once
// What a named list's name, description and tags may hold, and how the window's
// texts become request fields. Pure functions over strings.

#include <string>
#include <string_view>

namespace lists_ui {

enum class NameCheck { kValid = 0, kEmpty = 1, kTooLong = 2, kBadChar = 3 };
enum class TagCheck { kValid = 0, kTooWide = 1, kTooMany = 2 };

inline constexpr std::size_t kNameMaxUnits = 13;
inline constexpr int kDescriptionMaxWidth = 100;
inline constexpr int kTagMaxWidth = 8;
inline constexpr int kTagMaxCount = 10;

/// Emptiness first, then the length in UTF-16 units, then each character.
NameCheck CheckName(std::u16string_view name);
bool CheckDescription(std::u16string_view description);
/// Tags as the window counts them: pieces between spaces only. A text the request's
/// own split (at spaces and semicolons) would refuse counts as too many.
TagCheck CheckTags(std::u16string_view tags);

/// The description as it is sent: no trailing blanks, no line breaks at either end
/// but a leading CR LF's LF, and LF for every line break.
std::u16string NormalizeDescription(std::u16string description);
/// The tags joined by ";"; false (and `out` untouched) when the text is refused.
bool NormalizeTags(std::u16string_view tags, std::u16string& out);
/// The stored tags as the edit shows them: blanks for semicolons.
std::u16string TagsForEdit(std::u16string tags);

}  // namespace lists_ui
