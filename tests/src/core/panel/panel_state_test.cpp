// The host panel's questions: refresh pacing, button highlights from the panel's
// counts, the tab state, and one message described for the host's feeds.

#include "core/panel/api/panel_state.h"

#include <chrono>

#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/settings.h"
#include "data/api/msg_query.h"
#include "platform/com/object.h"
#include "platform/services/main_panel.h"
#include "platform/services/main_panel_counters.h"
#include "src/data/data_world.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {

using namespace std::chrono_literals;

// Adds one shortcut to the shared data world: the tests set the host panel's counts directly and
// then ask the functions that read them.
class PanelStateTest : public data_test::DataWorldTest {
 protected:
  void Count(DWORD kind, DWORD n) { world_.Service<IHostMainPanelService>()->SetCount(kind, n); }
};

// The elapsed time has to be greater than the interval, not equal to it: with the starting 5
// seconds, 5 is refused and 6 is allowed. The home page and the at-me page keep separate times,
// and a time that was never set allows the refresh.
TEST_F(PanelStateTest, HomeRefreshIsRefusedAtFiveSecondsAndAllowedAtSix) {
  EXPECT_EQ(SKMsg::API::IsAllowHomePageRefresh(nullptr), 1);  // never refreshed
  SKCommon::API::SetTempInt64(u"i64HomePageTime", GetRegulatedTime());
  DWORD wait = 0;
  EXPECT_EQ(SKMsg::API::IsAllowHomePageRefresh(&wait), 0);
  EXPECT_EQ(wait, 5000u);
  world_.Advance(5s);
  // Set back to 0 so that the value checked below must come from this call and not from the
  // earlier one.
  wait = 0;
  EXPECT_EQ(SKMsg::API::IsAllowHomePageRefresh(&wait), 0);
  EXPECT_GE(wait, 5000u);
  world_.Advance(1s);
  EXPECT_EQ(SKMsg::API::IsAllowHomePageRefresh(&wait), 1);
  EXPECT_EQ(SKMsg::API::IsAllowAtMePageRefresh(&wait), 1);  // its own time, never set

  // The panel's interval counts in whole seconds; a clock before the last refresh refuses.
  world_.Service<IHostMainPanelService>()->SetValue(kValueRefreshInterval, 10999);
  EXPECT_EQ(SKMsg::API::IsAllowHomePageRefresh(&wait), 0);
  world_.Advance(5s);
  EXPECT_EQ(SKMsg::API::IsAllowHomePageRefresh(&wait), 1);
  // Puts the last refresh 60 seconds in the future. The elapsed time is then negative and must not
  // wrap round to a huge unsigned value, which would allow the refresh.
  SKCommon::API::SetTempInt64(u"i64AtMePageTime", GetRegulatedTime() + 60);
  EXPECT_EQ(SKMsg::API::IsAllowAtMePageRefresh(&wait), 0);
  // The wait is the interval cut to whole seconds: 10999 gives 10000.
  EXPECT_EQ(wait, 10000u);
}

// Each button is asked before and after its count is set, because some counts matter only together
// with a setting or with the page in front.
TEST_F(PanelStateTest, ButtonsLightUpFromThePanelsCounts) {
  EXPECT_EQ(SKMsg::API::IsHomeButtonHighlight(), 0);
  Count(kCountMySent, 2);  // the user's own messages light up the button away from the home page only
  EXPECT_EQ(SKMsg::API::IsHomeButtonHighlight(), 1);
  // Being on the home page takes both values: the tab is selected and the selected page is 1.
  SKCommon::API::SetTempBool(u"bSkribTabSelected", 1);
  SKCommon::API::SetSettingDWord(u"nSkribSelectedPage", 1);
  EXPECT_EQ(SKCommon::API::IsInHomePage(), 1);
  // The count of 2 is still there; only the page in front has changed the answer. A count of new
  // home messages, set next, lights the button even here.
  EXPECT_EQ(SKMsg::API::IsHomeButtonHighlight(), 0);
  Count(kCountHomeNew, 1);
  EXPECT_EQ(SKMsg::API::IsHomeButtonHighlight(), 1);

  EXPECT_EQ(SKMsg::API::IsAtMeButtonHighlight(), 0);
  Count(kCountAtMeNotEmpty, 4);
  EXPECT_EQ(SKMsg::API::IsAtMeButtonHighlight(), 0);  // read only with "bAtMeNotEmptyMsg"
  SKCommon::API::SetSettingBool(u"bAtMeNotEmptyMsg", 1);
  EXPECT_EQ(SKMsg::API::IsAtMeButtonHighlight(), 1);

  // System notices only with the web view, the square only without it.
  Count(kCountSystemNotice, 3);
  SKCommon::API::SetTempBool(u"bSquareBtnHightlight", 1);
  EXPECT_EQ(SKMsg::API::IsSystemNoticeHighlight(), 0);
  EXPECT_EQ(SKCommon::API::IsSquareButtonHighlight(), 1);
  // One setting flips both answers at once, while the count and the square's own flag stay as they
  // were.
  SKCommon::API::SetSettingBool(u"bWebShow", 1);
  EXPECT_EQ(SKMsg::API::IsSystemNoticeHighlight(), 1);
  EXPECT_EQ(SKCommon::API::IsSquareButtonHighlight(), 0);
  EXPECT_NE(world_.LogText().find("IsSystemNoticeHighlight--->dwNewSystemNotice=3"), std::string::npos);
}

TEST_F(PanelStateTest, TheMenuButtonReadsFansAndPrivateMessagesFromTheirOwnCounts) {
  // Starting at 9 shows that the zeros below were really written.
  DWORD fans = 9, unread = 9;
  EXPECT_EQ(SKCommon::API::IsAllMenuButtonHighlight(&fans, &unread), 0);
  EXPECT_EQ(fans, 0u);
  EXPECT_EQ(unread, 0u);
  // The two numbers differ and are set in the opposite order to the output arguments, so a mix-up
  // of the kinds would show as 3 fans and 5 messages.
  Count(kCountPrivateUnread, 3);  // kind 7
  Count(kCountNewFans, 5);        // kind 8
  EXPECT_EQ(SKCommon::API::IsAllMenuButtonHighlight(&fans, &unread), 1);
  EXPECT_EQ(fans, 5u);
  EXPECT_EQ(unread, 3u);
  EXPECT_NE(world_.LogText().find("dwNewFansCount=5, dwPrivateUnreadMsgCount=3"), std::string::npos);
  EXPECT_EQ(SKCommon::API::IsAllMenuButtonHighlight(nullptr, nullptr), 1);
}

// A tab button that reports the one state it was made with.
class TabButton final : public com::Object<IMainPanelTabButton> {
 public:
  explicit TabButton(DWORD state) : state_(state) {}
  HRESULT GetTabState(DWORD* out) override {
    *out = state_;
    return S_OK;
  }

 private:
  DWORD state_;
};

// A tab manager whose answer the test controls through its public state: 0 means that there is no
// such button, anything else gives a new button in that state.
class Tabs final : public com::Object<IMainPanelTabMgr> {
 public:
  // Detach() hands the new button's reference to the caller, who must release it. Without a button
  // the output is null and the result S_FALSE, which is still a success code, so a caller has to
  // look at the pointer.
  HRESULT GetTabButton(BSTR, IMainPanelTabButton** out) override {
    *out = state ? com::Make<TabButton>(state).Detach() : nullptr;
    return state ? S_OK : S_FALSE;
  }
  HRESULT GetTabIndex(BSTR, LONG*) override { return S_OK; }
  HRESULT SelectTab(BSTR) override { return S_OK; }
  HRESULT FirstTabButton(BSTR) override { return S_OK; }
  DWORD state = 0;

 private:
  // Signs the object up as the tab manager when it is constructed; the test never passes it to
  // IsAutoFetch itself.
  Subscription listening_ = Listen<IMainPanelTabMgr>(this);
};

// States 3, 4 and 5 stop the automatic fetch. It goes on in states 1 and 6, with no button (state
// 0) and with no tab manager at all.
TEST_F(PanelStateTest, PagesFetchOnTheirOwnUnlessTheTabIsInFront) {
  EXPECT_EQ(SKCommon::API::IsAutoFetch(), 1);  // no tab manager
  auto tabs = com::Make<Tabs>();
  for (auto [state, fetch] : {std::pair{0u, 1}, {1u, 1}, {3u, 0}, {4u, 0}, {5u, 0}, {6u, 1}}) {
    tabs->state = state;
    EXPECT_EQ(SKCommon::API::IsAutoFetch(), fetch) << state;
  }
  BYTE page = 42;
  SKCommon::API::GetCurPageID(&page);  // home until another page is shown
  EXPECT_EQ(page, 1);
}

// Message 501 is a repost whose root id is 500. Asking for 501 must return the id, sender,
// nickname, time and text of 500, so every value differs between the two messages.
TEST_F(PanelStateTest, AMessageForTheFeedsDescribesTheMessageItRelatesTo) {
  constexpr DWORD kSender = 30001, kRootSender = 30002;
  data_test::KeepAccount(kRootSender, u"root", u"Root Nick");
  ComPtr<IMVData> root = data_test::MakeMsg(500, 1000, kRootSender, u"the original");
  root->Set(MsgKey::kType, BYTE{1});
  // The message reader takes the display text from the record's text runs.
  ComPtr<IMVArray> runs = Util::Data::CreateMVArray();
  ComPtr<IMVData> run = Util::Data::CreateMVData();
  run->Set(MsgInfoKey::kText, std::u16string(u"the original"));
  runs->Append(run);
  root->Set(MsgInfoKey::kTextInfo, runs);
  ComPtr<IMVData> repost = data_test::MakeMsg(501, 2000, kSender, u"look at this");
  repost->Set(MsgKey::kType, BYTE{2});
  repost->Set(MsgKey::kRootId, UINT64{500});
  ASSERT_EQ(Center()->SetData(kStoreMsg, 500, root.get()), S_OK);
  ASSERT_EQ(Center()->SetData(kStoreMsg, 501, repost.get()), S_OK);

  ComPtr<IMVData> info;
  ASSERT_EQ(SKCommon::API::GetMsgInfoByMsgId(501, info.Put()), S_OK);
  EXPECT_EQ(info->Value(Key<UINT64>{u"msgId"}), 500u);
  EXPECT_EQ(info->Value(Key<std::u16string>{u"nickName"}), u"Root Nick");
  EXPECT_EQ(info->Value(Key<DWORD>{u"senderUin"}), kRootSender);
  EXPECT_EQ(info->Value(Key<DWORD>{u"feedsTime"}), 1000u);
  EXPECT_EQ(info->Value(Key<std::u16string>{u"feeds"}), u"the original");
  EXPECT_FALSE(info->HasField(u"imgUrl"));  // no pictures

  ComPtr<IMVData> missing;
  // A failed lookup still hands back an object, only without fields, so the result code is what
  // tells the two outcomes apart.
  EXPECT_EQ(SKCommon::API::GetMsgInfoByMsgId(999, missing.Put()), E_FAIL);
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->HasField(u"msgId"));
}

}  // namespace
