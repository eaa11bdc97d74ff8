#pragma once
// The bubble tip: a short note with an arrow that points at a place of an element,
// with an icon, gone after a time or a click.

#include <string_view>

#include "platform/lw/api/export.h"
#include "platform/lw/api/frame.h"

namespace BubbleTipMgr2 {

/// `point` is in `owner`'s coordinates; `anchor` says where the arrow sits on the
/// bubble ("TOPLEFT", "TOPRIGHT", "BOTTOMLEFT", "BOTTOMRIGHT"); `icon` an image
/// reference (may be empty); `ms` how long it stays (0: until clicked). A new tip
/// replaces the one shown.
LW_EXPORT HRESULT PopupBubbleTip(ILWFrame* owner, std::u16string_view text, std::u16string_view anchor, POINT point,
                                 std::u16string_view icon, DWORD ms);
/// Hides the tip that shows, if any.
LW_EXPORT HRESULT HideBubbleTip();

}  // namespace BubbleTipMgr2
