#pragma once
// What the yellow-bar tip control and its table share.

#include "platform/com/types.h"

namespace shell {

/// Raised by a tip when it has slid out: "pTipCtrl", "bClickClose", "bClickLink".
inline constexpr DWORD kTipClosedEvent = 0x1012;
inline constexpr char16_t kTipCtrlKey[] = u"pTipCtrl";
inline constexpr char16_t kClickCloseKey[] = u"bClickClose";
inline constexpr char16_t kClickLinkKey[] = u"bClickLink";
/// Tips stack above the pages.
inline constexpr int kTipOrder = -10;

}  // namespace shell
