#pragma once
// The context menu of a buddy in the main panel's buddy list: the entries that the
// extension managers give for the buddy menu and, after a line, for the contact
// list, each with its text and icon and each text once; choosing one hands the click
// back to the object that gave it. UI thread only.

#include "platform/com/types.h"

struct ILWWindow;

namespace zimo {

class CHostCore;

/// Shows the menu of `uin` at the cursor; nothing when no manager gives an entry.
void ShowBuddyMenu(CHostCore* core, ILWWindow* owner, DWORD uin);

}  // namespace zimo
