#pragma once
// Shows a user's own head picture at its full size in the host's picture viewer.
// The full-size head may not be on disk yet: the viewer asks the custom-head
// manager to refresh it and opens it once it arrives. It opens a copy of the head
// file in a cache folder of its own, named after the file's content. One viewer
// for a run of the host; UI thread.

#include "core/api/export.h"
#include "platform/com/types.h"

class CSkribSrcHeadViewer;

namespace SrcHeadViewer {

/// Shows the head of `uin`; with `force` the head is always refreshed first. A new
/// call abandons one still waiting for its head.
SKRIB_EXPORT void Show(DWORD uin, BOOL force);

}  // namespace SrcHeadViewer

namespace Skrib::SKChatExport {

/// For the host's chat window: the user's full-size head.
SKRIB_EXPORT void ViewSrcHead(DWORD uin, int flag);

}  // namespace Skrib::SKChatExport
