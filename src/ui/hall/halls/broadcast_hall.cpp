// The broadcast hall: micro channels, friends' newest, same city and hot broadcasts.

#include "core/api/guid_evt.h"
#include "core/api/object_entry.h"
#include "ui/hall/halls/hall_frame.h"
#include "ui/hall/halls/hall_tab_pages.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/page_update.h"

namespace {

using SkribBroadCastHall::kTabFriendsNewest;
using SkribBroadCastHall::kTabHotBroadcast;
using SkribBroadCastHall::kTabMicroChannel;
using SkribBroadCastHall::kTabSameCity;

constexpr GUID kHallCreatedEvent = "AA9ACE26-6BAC-44DA-8A23-7782D9C5F879"_guid;
constexpr DWORD kCtrlBitHotBroadcast = 127;
// The micro channel shown when the opener names none.
constexpr DWORD kDefaultChannel = 19;

// What sets this hall apart, given to hall::HallFrame as a template argument. Everything is
// static, so no state is kept here.
struct BroadcastHallTraits {
  static constexpr const char16_t* kLayout = u"\\Skrib\\SkribBroadCastHall.xml|BroadCastHallPageCtrl";
  static constexpr hall::TabRow kTabs[] = {
      {kTabMicroChannel, u"Skrib_BroadcastHallTab_MicroChannel", ISkribMicroChannelPageCtrl::kIid,
       u"PerfStand.MicroChannelPage.Begin", u"PerfStand.MicroChannelPage.End", u"0x800240e", true, 0},
      {kTabFriendsNewest, u"Skrib_BroadcastHallTab_NewMsgOfFriend", ISkribBuddyNewestMsgPageCtrl::kIid,
       u"PerfStand.FriendNewBroadCastPage.Begin", u"PerfStand.FriendNewBroadCastPage.End", u"0x800240f", false, 0},
      {kTabSameCity, u"Skrib_BroadcastHallTab_SameCity", ISkribAroundPageCtrl::kIid, u"PerfStand.GeographyPage.Begin",
       u"PerfStand.GeographyPage.End", u"0x8002410", false, 0},
      {kTabHotBroadcast, u"Skrib_BroadcastHallTab_HotBroadCast", ISkribHotMsgPageCtrl::kIid,
       u"PerfStand.HotBroadCastPage.Begin", u"PerfStand.HotBroadCastPage.End", u"0x8002411", true,
       kCtrlBitHotBroadcast},
  };
  static constexpr BYTE kFirstTab = kTabMicroChannel;
  static constexpr BYTE kTabWithoutType = kTabSameCity;
  static constexpr BYTE kLocationTab = kTabSameCity;
  static constexpr bool kReports = true;

  static void OnCreating() { FireGuidEvent(kHallCreatedEvent, 0, 1); }
  // Adds what a tab's page needs to its opening record: the current area's codes for the same-city
  // tab, the channel for the micro channel tab. For other tabs the record is left as it is.
  static void FillInit(BYTE tab, IMVData* init, DWORD* channel) {
    if (tab == kTabSameCity) hall::PutCurrentAreaCodes(init);
    if (tab == kTabMicroChannel) {
      // The default is written back through the pointer as well as into the record, so the
      // caller's channel changes from 0 to 19 too.
      if (*channel == 0) *channel = kDefaultChannel;
      init->Set(HallInitKey::kChannelId, *channel);
    }
  }
  // A range test on the tab numbers: it depends on kTabSameCity being the lowest and
  // kTabMicroChannel the highest of those meant, so renumbering the tabs can change which ones
  // pass.
  static bool PassesManualUpdate(BYTE tab) { return tab >= kTabSameCity && tab <= kTabMicroChannel; }
  static void ManualUpdateOf(REFIID page, ILWControl* control, BOOL a, BOOL b) {
    hall::ManualUpdateTabPage(page, control, a, b);
  }
};

}  // namespace

// Adds only its class id; the behaviour comes from HallFrame, steered by the traits above.
class CSkribBroadcastHallPageCtrl final : public hall::HallFrame<ISkribBroadcastHallPage, BroadcastHallTraits> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribBroadcastHallPageCtrl;
};

SKRIB_OBJECT_ENTRY(CSkribBroadcastHallPageCtrl);
// Lets the same class be created by the page's interface id as well as by its class id.
SKRIB_OBJECT_ALIAS(CSkribBroadcastHallPageCtrl, ISkribBroadcastHallPage::kIid);

// Opened again while it exists: the tab (and channel) asked for is shown.
SKRIB_PAGE_UPDATE_STEP(broadcast_hall_tab, ESKPAGE_MSGHALL_FRAME, PageUpdateWhen::kAlways,
                       [](ILWElement* page, const PageUpdate& update) {
                         BYTE tab = 0;
                         auto hall = QueryAs<ISkribBroadcastHallPage>(page);
                         // Nothing is switched when the page is not this hall or the update names
                         // no tab, so the tab now shown stays.
                         if (!hall || !update.init || !update.init->Get(HallInitKey::kPageType, &tab)) return;
                         hall->SelectTab(tab, update.init->Value(HallInitKey::kChannelId));
                       });
