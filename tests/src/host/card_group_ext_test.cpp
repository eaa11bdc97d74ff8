// The card and group managers' answers that the windows' tests do not reach: the
// card icon on one's own card without an account and on each kind of card, a
// discussion group's member menu, and the icon refreshes that a group update asks for.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/api/events.h"
#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "platform/services/card_icon.h"
#include "platform/services/contact.h"
#include "platform/services/extension_point.h"
#include "platform/services/host_ext_mgr.h"
#include "platform/services/host_groups.h"
#include "platform/services/user_record_service.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "timeline/api/buddy_newest_evt.h"
#include "zimo/core/host.h"
#include "zimo/core/host_core.h"

namespace {

constexpr DWORD kBen = 10002;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kVasType{u"VasType"};
inline constexpr Key<BOOL> kDiscuss{u"bDiscuss"};

// Keeps the kind and uin of each notice in the order heard, so a test can compare the whole
// sequence at once. A null name is kept as an empty string and missing data as uin 0, so a notice
// that lacks them still leaves an entry.
class CNotices final : public com::Object<IHostExtensionNotify> {
 public:
  HRESULT OnNotify(REFGUID, REFGUID, LPCWSTR name, IMVData* data) override {
    heard.emplace_back(name ? name : u"", data ? data->Value(kUin) : 0);
    return S_OK;
  }
  std::vector<std::pair<std::u16string, DWORD>> heard;
};

class CardGroupExtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The own account must count as registered before anything else, since the icon of an
    // unregistered user offers the registration instead of opening a page. Passing 0 asks about
    // the user himself.
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    // Ben has a microblog to show on his cards, and his account is held, as after his card's first look.
    Util::Contact::SetMaskWord(kBen, 2, (1u << 18) | (1u << 30));
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    uins->Append(DWORD{kBen});
    ASSERT_GE(world.Service<IUserRecordService>()->FetchAccountInfo(uins.get(), nullptr, nullptr, nullptr), 0);
    // The fetch only starts the request, so the fixture waits until the account can be queried.
    // The null check matters as well: the query's success alone does not count as holding the
    // account.
    ASSERT_TRUE(world.RunUntil([] {
      ComPtr<IMVData> account;
      return SKUser::API::QueryAccountInfo(kBen, account.Put()) && account;
    }));
  }
  zimo::ExtManagers& Managers() { return world.host().core()->managers(); }

  // The card-icon click and shown calls of every manager, for one card.
  void Icon(DWORD uin, DWORD vas_type) {
    ComPtr<IMVData> context = Util::Data::CreateMVData();
    context->Set(kUin, uin);
    context->Set(kVasType, vas_type);
    // Every manager that offers a card icon gets both calls, shown before click, with the same
    // context. A test that counts opened pages or reports therefore counts over all the managers
    // together.
    Managers().Each<IHostCardIcon>(IHostCardIcon::kIid, [&](IHostCardIcon* icon) {
      // Reset for each manager, so that one manager's answer cannot stand in for the next one's.
      // The check comes before the click, which may write the flag again.
      BOOL handled = FALSE;
      icon->OnIconShown(nullptr, uin, 0, context.get(), &handled);
      EXPECT_TRUE(handled);
      icon->OnIconClick(nullptr, uin, 0, context.get(), &handled);
    });
  }

  support::TestWorld world;
};

TEST_F(CardGroupExtTest, TheCardIconOpensAndReportsByTheKindOfCard) {
  struct Case {
    DWORD vas_type;
    const char16_t* from;  // null: nothing opens
    const char16_t* report;
  };
  for (const Case& c : {Case{CardKind::kMiniCard, u"from=im.minicard.icon", u"0x80024ce"},
                        Case{CardKind::kPersonalCard, u"from=im.perinfo.icon", u"457D8D05-FD2A-46d3-AE94-21DAE8CD8429"},
                        Case{7, nullptr, nullptr}}) {
    SCOPED_TRACE(c.vas_type);
    // A new log for each kind of card, so the count of 1 belongs to this round alone.
    auto reports = com::Make<support::CReportLog>();
    world.ClearOpenedUrls();
    Icon(kBen, c.vas_type);
    if (c.from) {
      ASSERT_EQ(world.opened_urls().size(), 1u);
      EXPECT_NE(world.opened_urls()[0].url.find(c.from), std::u16string::npos);
      EXPECT_EQ(reports->Count(c.report), 1);
    } else {
      EXPECT_TRUE(world.opened_urls().empty());
      // For a kind that is neither card, such as 7, neither the shown call nor the click may
      // report, though the shown call still has to say that it was handled.
      EXPECT_TRUE(reports->ids.empty());
    }
  }
}

TEST_F(CardGroupExtTest, OnesOwnCardWithoutAnAccountOffersTheRegistrationWhateverTheKind) {
  const DWORD self = Util::Contact::GetSelfUin();
  // Clearing this mask word is what takes the registration away, which the next line confirms
  // before any icon is tried.
  Util::Contact::SetMaskWord(self, 2, 0);
  ASSERT_FALSE(SKUser::API::IsRegSkrib(0));
  for (DWORD vas_type : {CardKind::kMiniCard, CardKind::kPersonalCard}) {
    auto reports = com::Make<support::CReportLog>();
    world.ClearOpenedUrls();
    Icon(self, vas_type);
    ASSERT_EQ(world.opened_urls().size(), 1u);
    const std::u16string& url = world.opened_urls()[0].url;
    EXPECT_NE(url.find(u"from=im.Skrib.ContactTipIcon"), std::u16string::npos) << std::string(url.begin(), url.end());
    // Comparing the whole list, not a count, also rules out the report that the shown call makes
    // for a registered user.
    EXPECT_EQ(reports->ids, std::vector<std::u16string>{u"0x8001538"}) << "nothing of the shown call";
  }
  // The mask is set through a static call and not through the fixture's world, so the registered
  // state is put back by hand.
  Util::Contact::SetMaskWord(self, 2, (1u << 18) | (1u << 30));
}

TEST_F(CardGroupExtTest, ADiscussionGroupHasNoMemberEntryAndAnUpdateAsksEachIconTwice) {
  ComPtr<IMVData> context = Util::Data::CreateMVData();
  context->Set(kUin, Util::Contact::GetSelfUin());
  context->Set(kDiscuss, TRUE);
  int group_entries = 0;
  Managers().Each<IHostExtensionItem>(HostExtPoint::kBuddyMenu, [&](IHostExtensionItem* menu) {
    ComPtr<IMVData> entry;
    // A manager may fail or succeed without an entry, and both mean that it offers nothing here.
    // Only an entry with command 100 counts as the group entry.
    if (SUCCEEDED(menu->GetData(0, CMVBSTR(u"default"), context.get(), entry.Put())) && entry &&
        entry->Value(Key<int>{u"cmdId"}) == 100)
      ++group_entries;
  });
  EXPECT_EQ(group_entries, 0) << "a discussion group's member has no group entry";

  auto notices = com::Make<CNotices>();
  // The recorder is registered as the consumer of the icon point before the update is fired, since
  // it can only hear notices sent while it is registered.
  world.host().core()->RegisterExtension(HostExtPoint::kGroupMemberIcon, HostExtPoint::kGroupMemberIconConsumer, 0,
                                         static_cast<IHostExtensionNotify*>(notices.get()));
  // Nothing is done with the items. The visit only has every manager asked for its icon point
  // before the update arrives.
  Managers().Each<IHostExtensionItem>(HostExtPoint::kGroupMemberIcon, [](IHostExtensionItem*) {});
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(DWORD{kBen});
  uins->Append(DWORD{10003});
  Fire(&ISkribBuddyNewestEvt::OnGroupMsgUpdate, uins.get(), 0, DWORD{7});
  // Two uins with two kinds each give four notices, grouped by uin in the order of the list: both
  // of Ben's come before the first of 10003.
  const std::vector<std::pair<std::u16string, DWORD>> expected = {
      {u"default", kBen}, {u"timestamp", kBen}, {u"default", 10003}, {u"timestamp", 10003}};
  EXPECT_EQ(notices->heard, expected);
  // Takes the same interface pointer that was registered, while the local reference still keeps
  // the recorder alive.
  world.host().core()->UnregisterExtension(HostExtPoint::kGroupMemberIcon,
                                           static_cast<IHostExtensionNotify*>(notices.get()));
}

}  // namespace
