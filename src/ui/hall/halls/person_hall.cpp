// The person hall: host friends, people nearby and famous people.

#include "core/api/object_entry.h"
#include "platform/services/contact.h"
#include "ui/hall/halls/hall_frame.h"
#include "ui/hall/halls/hall_tab_pages.h"
#include "ui/profile/api/relation_list.h"

namespace {

constexpr BYTE kTabFriends = 1;
constexpr BYTE kTabNearby = 2;
constexpr BYTE kTabFamous = 3;
// While the server has this bit off, the famous tab's button is hidden and SelectTab answers
// S_FALSE for the tab.
constexpr DWORD kCtrlBitFamous = 147;
constexpr BYTE kIdolList = 0;
inline constexpr Key<BYTE> kRelationListType{u"cRelationListType"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<BOOL> kDestroyFirst{u"bPageDestroyFirst"};

struct PersonHallTraits {
  static constexpr const char16_t* kLayout = u"\\Skrib\\SkribPersonHall.xml|BroadCastHallPageCtrl";
  // The rows set the order of the buttons, here ids 1, 3, 2, so moving a row moves a button
  // without changing an id. Only the friends page is cached; the other two are destroyed when
  // another tab is shown.
  static constexpr hall::TabRow kTabs[] = {
      {kTabFriends, u"Skrib_ZimoFREIND", ISkribRelationListPageCtrl::kIid, u"PerfStand.MicroChannelPage.Begin",
       u"PerfStand.MicroChannelPage.End", nullptr, true, 0},
      {kTabFamous, u"Skrib_FAMOUSPERSON", ISkribBuddyNewestMsgPageCtrl::kIid, u"PerfStand.FriendNewBroadCastPage.Begin",
       u"PerfStand.FriendNewBroadCastPage.End", nullptr, false, kCtrlBitFamous},
      {kTabNearby, u"Skrib_NEARPERSON", ISkribAroundPageCtrl::kIid, u"PerfStand.GeographyPage.Begin",
       u"PerfStand.GeographyPage.End", nullptr, false, 0},
  };
  static constexpr BYTE kFirstTab = kTabFriends;
  // Applies when the creation record names no page type; with no record at all the hall starts on
  // kFirstTab.
  static constexpr BYTE kTabWithoutType = kTabNearby;
  static constexpr BYTE kLocationTab = kTabNearby;
  static constexpr bool kReports = false;

  static void OnCreating() {}
  // Runs after the page object is made and before its OnCreate, which reads this record. The
  // nearby page is not cached, so its area codes are looked up again on every visit.
  static void FillInit(BYTE tab, IMVData* init, DWORD*) {
    if (tab == kTabNearby) hall::PutCurrentAreaCodes(init);
    if (tab == kTabFriends) {
      init->Set(kRelationListType, kIdolList);
      init->Set(kUin, Util::Contact::GetSelfUin());
      init->Set(kDestroyFirst, FALSE);
    }
  }
  // The friends tab is left out, so a manual update on it returns S_OK before ManualUpdateOf is
  // reached.
  static bool PassesManualUpdate(BYTE tab) { return tab == kTabNearby || tab == kTabFamous; }
  static void ManualUpdateOf(REFIID page, ILWControl* control, BOOL a, BOOL b) {
    hall::ManualUpdateTabPage(page, control, a, b);
  }
};

}  // namespace

class CSkribPersonHallPageCtrl final : public hall::HallFrame<ISkribPersonHallPage, PersonHallTraits> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribPersonHallPageCtrl;
};

SKRIB_OBJECT_ENTRY(CSkribPersonHallPageCtrl);
SKRIB_OBJECT_ALIAS(CSkribPersonHallPageCtrl, ISkribPersonHallPage::kIid);
