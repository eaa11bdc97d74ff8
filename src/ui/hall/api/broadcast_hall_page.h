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
  /// Shows a tab as a pick of the user would (a channel of 0 keeps the one held);
  /// S_FALSE for a tab the hall does not show.
  virtual HRESULT SelectTab(BYTE tab, DWORD channel) = 0;

 protected:
  ~ISkribBroadcastHallPage() = default;
};

inline constexpr CLSID CLSID_SkribBroadcastHallPageCtrl = "BB8598A7-81CC-415E-9A65-14AFD6C1E2F7"_guid;

/// The person hall: the broadcast hall's twin whose tabs hold people (host friends,
/// people nearby, famous people). No page type makes it; the host creates it by
/// its class id. Its tab ids are 1 friends, 2 nearby, 3 famous.
struct ISkribPersonHallPage : ISkribBroadcastHallPage {
  using Parent = ISkribBroadcastHallPage;
  static constexpr GUID kIid = "F841534A-BBDF-4BAC-A2D3-1820853EE700"_guid;

 protected:
  ~ISkribPersonHallPage() = default;
};
inline constexpr CLSID CLSID_SkribPersonHallPageCtrl = "8731E7D0-046E-4C7A-8DCE-C5FDB0A53818"_guid;

namespace HallInitKey {
inline constexpr Key<BYTE> kPageType{u"cPageType"};
inline constexpr Key<DWORD> kChannelId{u"dwChannelID"};
/// TRUE: the area keys hold names; else code texts.
inline constexpr Key<BOOL> kAreaNames{u"bUdexKey"};
}  // namespace HallInitKey

namespace hall {
/// Makes the record's area the one the pages show, whether its keys hold names
/// (HallInitKey::kAreaNames) or code texts; without all three keys nothing changes.
void TakeArea(IMVData* record);
}  // namespace hall
