#pragma once
// The broadcast hall: the page of the microblog tab whose tab bar switches between
// message pages of their own (same city, friends' newest, hot, micro channel). The
// page manager makes it by this interface's id; others ask it which tab it shows.
// UI thread only.

#include "core/openers/api/page_openers.h"
#include "ui/shell/api/page_ctrl.h"

namespace SkribBroadCastHall {
inline constexpr EBroadCastHallPageType kTabSameCity{1};
inline constexpr EBroadCastHallPageType kTabFriendsNewest{2};
inline constexpr EBroadCastHallPageType kTabHotBroadcast{3};
inline constexpr EBroadCastHallPageType kTabMicroChannel{4};
}  // namespace SkribBroadCastHall

struct ISkribBroadcastHallPage : ISkribPageCtrl {
  using Parent = ISkribPageCtrl;
  static constexpr GUID kIid = "42C44935-2EA4-4177-923C-F73D492D5A75"_guid;

  /// The tab shown (a SkribBroadCastHall tab id); E_INVALIDARG for a null out.
  virtual HRESULT GetHallPageType(BYTE* out) = 0;
  /// The page of the tab shown, with a reference; null while there is none. E_INVALIDARG for a null out.
  virtual HRESULT GetCurrentTabPage(ISkribPageCtrl** out) = 0;
  /// A refresh the user asked for, passed on to the message page of the tab shown; S_OK.
  virtual HRESULT ManualUpdate(BOOL show_loading, BOOL force) = 0;

 protected:
  ~ISkribBroadcastHallPage() = default;
};
