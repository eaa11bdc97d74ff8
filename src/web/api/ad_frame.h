#pragma once
// The landing frame for a user without an account of his own: the logo and the
// description, twelve heads of people (his host friends who have accounts, then
// famous accounts) that grow in and fade in when they arrive, the register button,
// and a ticker of hot topics that runs right to left and stops under the pointer.
// A head opens that user's page, a topic its web page, the button registration.
// The layout follows the frame's height. Made by its class id; the frame of the tab
// (ISkribFrame) tells it when it shows. UI thread only.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_SkribAdFrame = "076C5C6A-EE21-4FF8-9832-917EA4C911DB"_guid;

// The second landing frame: a register button, four famous users that fade in,
// and the recent messages of famous users and host buddies, newest first, fourteen
// more at each scroll; a second register button below a long list. Made by its
// class id; "PAGE_ENTRY" of its init record tells where it was opened from.
inline constexpr CLSID CLSID_SkribAdFrame2 = "C4F77424-E36A-4FE2-BB5E-37FF1F6A3D28"_guid;
