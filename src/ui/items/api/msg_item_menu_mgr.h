#pragma once
// The popup menus of message rows: the option menu of a row's more button and the
// menu of a right click, and what their entries do. One per process; UI thread only.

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
/// The menu of a right click on a user card at a screen point: reply, Zimo buddy,
/// chat, private message, block and follow or unfollow. `page_type` is the kind of
/// list the card stands in (0 an idol list, 1 a fans list, 2 or 3 another).
void ShowUserItemMenu(IUnknown* owner, DWORD uin, int x, int y, BYTE page_type);
/// The message on the clipboard: its copy text and, when it holds a face, its rich text.
bool CopyMsgToClipboard(UINT64 msg_id);

}  // namespace MsgItemMenu
