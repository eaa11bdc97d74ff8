#pragma once
// The context menu of a buddy in the main panel's buddy list: the entries that the
// extension managers give for the buddy menu and, after a line, for the contact
// list (a group member's menu has the first part only), each with its text and icon and each text once; choosing one
// hands the click back to the object that gave it. The host's own entry opens the chat. UI thread only.

#include <functional>

#include "platform/com/types.h"

struct ILWWindow;

namespace zimo {

class CHostCore;

/// Shows the menu of `uin` at the cursor; nothing when no manager gives an entry and
/// there is no `open_chat`, which, when given, is the host's own first entry.
void ShowBuddyMenu(CHostCore* core, ILWWindow* owner, DWORD uin, std::function<void()> open_chat = {});
/// The menu of a member of the group `group_id` in its group window: the buddy menu's
/// entries only, told the group ("dwGroupId").
void ShowGroupMemberMenu(CHostCore* core, ILWWindow* owner, DWORD uin, DWORD group_id);

}  // namespace zimo
