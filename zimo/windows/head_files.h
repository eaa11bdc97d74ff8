#pragma once
// The heads the host shows for its contacts and its chat groups: pictures in a folder
// of the user's, UIN.png for a contact and group_ID.png for a group. Where there is
// none the host draws one into the folder's "drawn" folder and keeps it while the name
// keeps its first letter: that letter on a disc (a contact) or a tile (a group) of a
// colour that the id chooses.

#include <functional>
#include <optional>
#include <string>

#include "platform/com/types.h"

namespace zimo {

/// Answers the plug-in's head questions from `folder`. `contact_name` names a contact;
/// `group_name` names a group the host knows (an empty name for one that was given
/// none) and nothing for one it does not know, which has no head.
void InstallHeadFiles(std::string folder, std::function<std::u16string(DWORD uin)> contact_name,
                      std::function<std::optional<std::u16string>(DWORD group_id)> group_name);
void RemoveHeadFiles();

}  // namespace zimo
