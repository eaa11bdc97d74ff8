#pragma once
// The context menu of a buddy in the main panel's buddy list: the entries that the
// extension managers give for the buddy menu and, after a line, for the contact
// list (a group member's menu has the first part only), each with its text and icon and each text once; choosing one
// hands the click back to the object that gave it. UI thread only.

#include "platform/com/types.h"

struct ILWWindow;

namespace zimo {

class CHostCore;

/// Shows the menu of `uin` at the cursor; nothing when no manager gives an entry.
void ShowBuddyMenu(CHostCore* core, ILWWindow* owner, DWORD uin);
/// The menu of a member of the group `group_id` in its group window: the buddy menu's
/// entries only, told the group ("dwGroupId").
void ShowGroupMemberMenu(CHostCore* core, ILWWindow* owner, DWORD uin, DWORD group_id);

}  // namespace zimo
