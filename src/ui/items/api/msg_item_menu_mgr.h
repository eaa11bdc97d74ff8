#pragma once
// The popup menus of message rows and of users: the option menu of a row's more
// button, the menu of a right click, the user menus of nicks, heads, relation lists,
// user cards, the guest page and the block list, and the menu of the own profile
// card, and what their entries do. A chosen entry's usage report fires before its
// command runs. One per process; UI thread only.

#include "platform/com/com_ptr.h"
#include "platform/lw/api/geometry.h"

struct ILWFrame;
struct IUnknown;

namespace MsgItemMenu {

/// The option menu below `rect` (in the owner's coordinates).
void ShowMsgOptionMenu(IUnknown* owner, UINT64 msg_id, const RECT& rect);
/// The menu of a right click at a point of the owner.
void ShowMsgMoreMenu(IUnknown* owner, UINT64 msg_id, DWORD sender, int x, int y);
/// The user menu of a nick or a head at a screen point: follow, block, reply, page ...
void ShowNickMenu(IUnknown* owner, UINT64 msg_id, DWORD uin, int x, int y);
/// Asks whether the message is to be deleted; true when the user says yes.
bool ConfirmDeleteMsg(ILWFrame* owner);
/// The user menu of the relation views at a point.
void ShowRelationUserMenu(IUnknown* owner, DWORD uin, int x, int y);
/// The menu of a right click on a user card at a point; `variant` picks one of the
/// two sets of report ids (0 or not 0).
void ShowUserItemMenu(IUnknown* owner, DWORD uin, int x, int y, BYTE variant);
/// The guest page's user menu at a point of its owner; "add to a list" only with `add_to_list`.
void ShowGuestUserMenu(IUnknown* owner, DWORD uin, BOOL add_to_list, int x, int y);
/// The same below `frame`'s left edge; nothing without a frame.
void ShowGuestUserMenuBelow(ILWFrame* frame, DWORD uin, BOOL add_to_list);
/// The block list's user menu; `variant` picks its report ids (0 or not 0).
void ShowBlockListUserMenu(IUnknown* owner, DWORD uin, int x, int y, int variant);
/// The own profile card's menu below `owner`: feedback, the official account, the
/// own web and phone pages and, when allowed, invitations. Nothing without an owner.
void ShowMyInfoMenu(ILWFrame* owner);
/// The message on the clipboard: its copy text and, when it holds a face, its rich text.
bool CopyMsgToClipboard(UINT64 msg_id);

}  // namespace MsgItemMenu
