#pragma once
// The plug-in's questions and notices: the framework's modal message box, shown
// over an owner and skinned by one style, so that every box looks the same. Each
// call blocks until the user answers and gives the button pressed (kIdOk,
// kIdYes ...), or 0 when no box could be made. Text first, caption second. UI thread.

#include "core/api/export.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/message_box.h"

struct IMVData;
struct ILWFrame;

/// The style every box of the plug-in is shown with.
inline constexpr char16_t kSkribMsgBoxStyle[] = u"com.mirevo.skrib:MsgBoxEx";

namespace Util::Skrib {

SKRIB_EXPORT int MessageBoxW(ILWFrame* owner, CMVStringW text, CMVStringW caption, int flags);
/// `init` (may be null) is handed to the box before it shows; `out` (may be null)
/// receives the box's answer record, with a reference for the caller.
SKRIB_EXPORT int MessageBoxExW(ILWFrame* owner, LPCWSTR text, LPCWSTR caption, UINT flags, IMVData* init,
                               IMVData** out);
/// The same over a native window (ILWWindowBase::GetHWND); 0 for none.
SKRIB_EXPORT int MessageBoxExByHwnd(UINT_PTR owner, LPCWSTR text, LPCWSTR caption, UINT flags, IMVData* init,
                                    IMVData** out);
/// `box` (may be null) receives the box, with a reference, before it shows, so that
/// the caller can close it from elsewhere.
SKRIB_EXPORT int MessageBoxW(ILWFrame* owner, ISkribMessageBoxEx** box, LPCWSTR text, LPCWSTR caption, UINT flags);
SKRIB_EXPORT int MessageBoxByHwnd(UINT_PTR owner, ISkribMessageBoxEx** box, LPCWSTR text, LPCWSTR caption, UINT flags);

}  // namespace Util::Skrib

/// A new box through the host core; FALSE (and *out untouched) when none can be made.
BOOL CreateMsgBoxEx(ISkribMessageBoxEx** out);
/// A box over the native window of `owner` (may be null), without records.
int ShowMsgBoxOwnedByFrame(ILWFrame* owner, LPCWSTR text, LPCWSTR caption, UINT flags);
