#pragma once
// The host's two small dialogs as the plug-in uses them: the outcome of sending
// invitations and the confirmation of a report of abuse. UI thread; both modal.

#include "core/api/export.h"
#include "platform/com/types.h"

struct ILWFrame;
struct IMVData;

namespace SkribSelectBuddyWin {
/// The kind of buddy picker that invitations were chosen in.
enum SkribSelectBuddyWinType : DWORD {};
}  // namespace SkribSelectBuddyWin

namespace Util::Skrib {

/// Shows the outcome; a plain success from the ordinary picker is not shown once the
/// user asked not to see it again ("cInviteResultTipFlag").
SKRIB_EXPORT void ShowInviteResDlg(ILWFrame* owner, BYTE result, SkribSelectBuddyWin::SkribSelectBuddyWinType type);

}  // namespace Util::Skrib

namespace SKCommon::API {

/// Opens the invitation window over `parent` for the ordinary picker (type 0), or
/// brings back the one already open; other types do nothing.
SKRIB_EXPORT void ShowInviteWin(ILWFrame* parent, SkribSelectBuddyWin::SkribSelectBuddyWinType type, IMVData* data);

}  // namespace SKCommon::API

/// 1 when the user confirmed the report, 0 otherwise; counted either way.
SKRIB_EXPORT int ShowImpeachDialog(ILWFrame* owner, DWORD option);
