#pragma once
// The refresh of a hall's tab page, asked through the page's own interface.

#include "ui/hall/api/hall_msg_pages.h"

namespace hall {

template <class... Pages>
void ManualUpdateAs(REFIID iid, IUnknown* page, BOOL show_loading, BOOL force) {
  auto try_one = [&]<class P>(P*) {
    if (iid != P::kIid) return false;
    if (auto typed = QueryAs<P>(page)) typed->ManualUpdate(show_loading, force);
    return true;
  };
  (try_one(static_cast<Pages*>(nullptr)) || ...);
}

inline void ManualUpdateTabPage(REFIID iid, IUnknown* page, BOOL show_loading, BOOL force) {
  ManualUpdateAs<ISkribAroundPageCtrl, ISkribBuddyNewestMsgPageCtrl, ISkribHotMsgPageCtrl, ISkribMicroChannelPageCtrl>(
      iid, page, show_loading, force);
}

}  // namespace hall
