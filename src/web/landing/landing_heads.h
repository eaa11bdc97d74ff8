#pragma once
// The heads both landing frames fill from the users the logic chose.

#include <algorithm>
#include <span>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/frame.h"
#include "ui/base/api/head_ctrl.h"
#include "web/api/ad_page_logic.h"
#include "web/landing/fade_in.h"

namespace landing {

inline constexpr DWORD kLandingHeadSize = 2;

/// Every head shows nobody, see-through and without a tip.
inline void ClearHeads(std::span<const ComPtr<ILWFrame>> heads) {
  for (const auto& head : heads) {
    if (auto control = QueryAs<ISkribHeadCtrl>(head.get())) control->SetInfo(0, kLandingHeadSize);
    head->SetAlpha(0);
    head->SetToolTip(u"");
  }
}

/// Head `i` shows the `i`th of `users` that has an uin and a nick, opaque with the nick
/// as its tip, and `shown(i, uin, nick)` runs for it; the heads of other users stay as
/// they are.
template <class Shown>
void FillHeads(IMVArray* users, std::span<const ComPtr<ILWFrame>> heads, Shown&& shown) {
  for (DWORD i = 0; i < std::min<DWORD>(users->GetCount(), static_cast<DWORD>(heads.size())); ++i) {
    ComPtr<IMVData> user;
    if (!users->GetAt(i, &user) || !user) continue;
    const DWORD uin = user->Value(AdPageKey::kUin);
    const std::u16string nick = user->Value(AdPageKey::kNick);
    if (uin == 0 || nick.empty()) continue;
    if (auto head = QueryAs<ISkribHeadCtrl>(heads[i].get())) head->SetInfo(uin, kLandingHeadSize);
    heads[i]->SetAlpha(kOpaque);
    heads[i]->SetToolTip(nick);
    shown(i, uin, nick);
  }
}

}  // namespace landing
