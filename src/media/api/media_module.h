#pragma once
// The pictures and videos of a message row: its picture thumbnail, whose buttons
// step through the message's pictures, and its video thumbnail, on one line when
// the row is wide enough, else one below the other.

#include "platform/com/com_ptr.h"
#include "ui/items/api/msg_item_module.h"

/// The row module of a message's media, or of the quoted message's with kModuleOrigin.
ComPtr<IMsgItemModule> MakeMediaModule();

/// Space above the block and between its lines.
inline constexpr LONG kMediaGap = 6;
