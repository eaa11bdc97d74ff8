// A buddy's newest message in the host's places, over the real refresh from the
// server: the show rules with their click times, the flag of the buddy list with its
// animation once per message, the opener that counts as the click, and the
// microblog entries of the host's menus.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/api/environment.h"
#include "core/users/api/user_api.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "host/api/newest_texts.h"
#include "platform/lw/api/menu.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_ext_mgr.h"
#include "platform/services/host_value_service.h"
#include "platform/services/newest_msg_recorder.h"
#include "platform/services/push_notify_evt.h"
#include "src/timeline/pump_fixture.h"
#include "support/report_log.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "timeline/api/buddy_newest_evt.h"
#include "timeline/api/skrib_for_zimo_mgr.h"
#include "zimo/core/host_core.h"

namespace {

using subcmd_test::kSelf;

constexpr uint32_t kBuddy = 30001;
// The control bit behind the server's switch. Tests turn it off to see that every place hides its
// message, whatever the click times say.
constexpr DWORD kBitBuddySkrib = 120;
constexpr CLSID kMainFrameExtMgr = "B22057B6-3DFD-4718-A069-66347D488A23"_guid;
constexpr CLSID kEnterExtMgr = "978CA430-3983-4755-A82D-8DBB39C7B52B"_guid;
constexpr CLSID kListenExtMgr = "2202385D-2FCA-4A56-9007-EE2857B45D08"_guid;
// The uin by which the host's calls mean the user himself. It is not the number of his account:
// opening the home page of 8888 fetches the account of kSelf.
constexpr DWORD kSelfPlaceholder = 8888;

// Hears the two events that tell of a refresh and of a click. The count of pushes is how
// RefreshedBuddy knows that the server's answer has come in, and the clicks are kept in order with
// their times, so a repeated click shows as a second entry.
class CHeard final : public com::Object<ISkribBuddyNewestEvt, SkribPushNotifyDefaults<>> {
 public:
  HRESULT OnNewestMsgUpdate(IMVArray*, int) override { return S_OK; }
  HRESULT OnImagePreviewDownloadComplete(BYTE, BSTR, BSTR) override { return S_OK; }
  HRESULT OnSkribClicked(DWORD uin, DWORD time) override {
    clicks.push_back({uin, time});
    return S_OK;
  }
  HRESULT OnGroupMsgUpdate(IMVArray*, int, DWORD) override { return S_OK; }
  HRESULT OnNewestMsgPush(IMVArray*) override {
    ++pushes;
    return S_OK;
  }
  std::vector<std::pair<DWORD, DWORD>> clicks;
  int pushes = 0;

 private:
  // Both subscriptions are members made with the object, so it listens from its construction until
  // its last reference goes.
  Subscription newest_ = Listen<ISkribBuddyNewestEvt>(this);
  Subscription pushed_ = Listen<ISkribPushNotifyEvt>(this);
};

// The host's observer of the buddies' newest messages, which names each call it hears.
class CRecorder final : public com::Object<INewestMsgRecorder> {
 public:
  HRESULT OnFetchBegin(BOOL) override { return Heard("begin"); }
  HRESULT OnFetchEnd(BOOL, HRESULT) override { return Heard("end"); }
  HRESULT FilterPending(BOOL, std::map<DWORD, DWORD>*) override { return Heard("filter"); }
  HRESULT OnFlagsAnswered(BOOL, LONG, IMVArray*) override { return Heard("flags"); }
  HRESULT OnFlagsHandled() override { return Heard("flags handled"); }
  HRESULT ReportNotShownReason(DWORD uin, DWORD reason) override {
    return Heard("not shown " + std::to_string(uin) + " " + std::to_string(reason));
  }
  HRESULT TraceFlagQuery() override { return Heard("flag query"); }
  // The words are put together from what was passed: a timestamp question for 30001 that got a
  // flag reads "flag result 30001 timestamp given", and one without a flag ends before "given".
  HRESULT TraceFlagResult(DWORD uin, BOOL timestamp, IMVData* flag) override {
    return Heard("flag result " + std::to_string(uin) + (timestamp ? " timestamp" : "") + (flag ? " given" : ""));
  }
  HRESULT OnReserved() override { return Heard("reserved"); }
  HRESULT OnChainEnd(LONG, IMVData*) override { return Heard("chain end"); }

  bool HeardAny(const std::string& what) const { return std::find(heard.begin(), heard.end(), what) != heard.end(); }
  std::vector<std::string> heard;

 private:
  // Answers success for every call, so the observer never changes what the manager does next.
  HRESULT Heard(std::string what) {
    heard.push_back(std::move(what));
    return S_OK;
  }
};

// Runs the buddy's newest message through the real server and client. A test calls RefreshedBuddy
// first, because that call restarts the world and only then fills heard_ and mgr_; a service taken
// before it would belong to the world before the restart.
class NewestPlacesTest : public timeline_test::PumpTest {
 protected:
  /// A buddy with one message of `text`, refreshed through the manager as the host does.
  UINT64 RefreshedBuddy(const QString& text = QStringLiteral("Back from the hills")) {
    AddAccount(kBuddy, QStringLiteral("hill_walker"), QStringLiteral("Hill Walker"));
    // The message alone is not enough: this row makes its sender a buddy of the user, and the
    // refresh goes over the buddies.
    Exec("INSERT INTO buddies (uin, buddy_uin) VALUES (?1, ?2)", {kSelf, kBuddy});
    // Recent enough for the servers' age limit.
    time_ = static_cast<DWORD>(GetRegulatedTime()) - 3600;
    const UINT64 id = AddMessage({.sender_uin = kBuddy, .time = time_, .text = text});
    // Account, buddy and message are written before the restart, and the listener and the manager
    // are taken after it. The listener has to exist before the update is asked for, or the push
    // could pass unheard.
    world_.Restart();
    heard_ = com::Make<CHeard>();
    mgr_ = world_.Service<IBuddySkribInfoMgr>();
    EXPECT_TRUE(mgr_);
    EXPECT_EQ(mgr_->UpdateAllNewestMsg(FALSE, nullptr), S_OK);
    // The update returns as soon as it is under way. The push marks the arrival of the answer, and
    // settling afterwards lets the work that follows it finish before the test looks.
    EXPECT_TRUE(world_.RunUntil([&] { return heard_->pushes > 0; }));
    world_.Settle();
    return id;
  }
  // Asks with TRUE as the last argument, which demands that the message itself is in the store and
  // not only listed. Any place other than the buddy list is asked as the mini card, so this helper
  // cannot be used for the general place.
  bool Shows(DWORD place) {
    BOOL show = FALSE;
    const HRESULT hr = place == NewestPlace::kBuddyList ? mgr_->IsShowNewestMsgInBuddyList(kBuddy, &show, TRUE)
                                                        : mgr_->IsShowNewestMsgInMiniCard(kBuddy, &show, TRUE);
    EXPECT_EQ(hr, S_OK);
    return show != FALSE;
  }
  // Creates a manager by its class id and asks it for one extension point, without going through
  // the host's own list of managers. The result is null when the manager has no such point, so
  // callers test it before use.
  ComPtr<IHostExtensionItem> Point(REFCLSID clsid, REFGUID point) {
    ComPtr<ISkribExtensionProvider> manager = world_.Create<ISkribExtensionProvider>(clsid);
    EXPECT_TRUE(manager);
    ComPtr<IUnknown> object;
    if (manager) manager->GetExtension(point, GUID_NULL, 0, object.PutVoid());
    // Held for the length of the test, so that the item handed out does not depend on keeping its
    // manager alive.
    managers_.push_back(manager);
    return QueryAs<IHostExtensionItem>(object.get());
  }
  ComPtr<IHostExtensionItem> Flag() { return Point(kMainFrameExtMgr, HostExtPoint::kBuddyFlag); }
  static ComPtr<IMVData> Context(DWORD uin, bool discuss = false) {
    ComPtr<IMVData> context = Util::Data::CreateMVData();
    context->Set(Key<DWORD>{u"dwUin"}, uin);
    context->Set(Key<BOOL>{u"bDiscuss"}, discuss ? TRUE : FALSE);
    return context;
  }
  // Expects success in every case, since having nothing to show is not an error: the call then
  // returns S_OK and leaves the result null.
  ComPtr<IMVData> FlagOf(IHostExtensionItem* flag, const char16_t* kind, DWORD uin = kBuddy) {
    ComPtr<IMVData> out;
    EXPECT_EQ(flag->GetData(0, CMVBSTR(kind), Context(uin).get(), out.Put()), S_OK);
    return out;
  }
  /// The text of an entry, empty when none shows.
  static std::u16string EntryText(IHostExtensionItem* point, DWORD uin, bool discuss = false) {
    ComPtr<IMVData> out;
    // A missing point, a failed call and a success without data all come out as no text, so a test
    // of an empty entry accepts each of them.
    if (!point || FAILED(point->GetData(0, CMVBSTR(u"default"), Context(uin, discuss).get(), out.Put())) || !out)
      return {};
    return out->Value(Key<std::u16string>{u"text"});
  }
  static size_t Icons(IMVData* flag) {
    ComPtr<IMVArray> icons;
    // Counts 0 for a null flag and for one without an icon list, which lets the timestamp answer
    // be checked with the same helper.
    return flag && flag->Get(Key<ComPtr<IMVArray>>{u"arIcons"}, &icons) && icons ? icons->GetCount() : 0;
  }

  DWORD time_ = 0;
  ComPtr<CHeard> heard_;
  ComPtr<IBuddySkribInfoMgr> mgr_;
  std::vector<ComPtr<ISkribExtensionProvider>> managers_;
};

// The click times are kept for each place on its own. A click stores the time of the message that
// was clicked, and a place shows a message only while it is newer than its stored time.
TEST_F(NewestPlacesTest, EachPlaceShowsTheNewestMessageUntilItsOwnClick) {
  const UINT64 id = RefreshedBuddy();
  ASSERT_TRUE(Shows(NewestPlace::kBuddyList));
  ASSERT_TRUE(Shows(NewestPlace::kMiniCard));
  ComPtr<IMVData> msg;
  ASSERT_EQ(mgr_->GetNewestMsg(kBuddy, msg.Put(), NewestPlace::kBuddyList), S_OK);
  EXPECT_EQ(CSKMsgInfoRead(msg.get()).GetTweetID(), id);
  DWORD time = 0;
  ASSERT_EQ(mgr_->GetNewestMsgTime(kBuddy, &time, NewestPlace::kBuddyList), S_OK);
  EXPECT_EQ(time, time_);
  DWORD general = 0;
  ASSERT_EQ(mgr_->GetNewestMsgTime(kBuddy, &general, NewestPlace::kGeneral), S_OK)
      << "the buddy update fills the general place too";
  EXPECT_EQ(general, time_);

  // A click in the buddy list hides it there only, and says so.
  ASSERT_EQ(mgr_->SetLastClickTime(kBuddy, time, NewestPlace::kBuddyList), S_OK);
  EXPECT_FALSE(Shows(NewestPlace::kBuddyList));
  EXPECT_TRUE(Shows(NewestPlace::kMiniCard));
  // A number that is no place writes nothing, and is still told.
  ASSERT_EQ(mgr_->SetLastClickTime(kBuddy, time, 3), S_OK);
  EXPECT_TRUE(Shows(NewestPlace::kMiniCard));
  // Two entries, the second from the call with place 3, which changed no click time and yet sent
  // the event.
  EXPECT_EQ(heard_->clicks, (std::vector<std::pair<DWORD, DWORD>>{{kBuddy, time}, {kBuddy, time}}));
  // An odd starting value, so that an untouched result can be told from a written zero.
  DWORD clicked = 7;
  EXPECT_EQ(mgr_->GetLastClickTime(kBuddy, &clicked, 3), S_OK);
  EXPECT_EQ(clicked, 7u) << "nothing read for no place";

  // The server's switch hides every place; a buddy without record shows nowhere.
  world_.Service<IHostControlBits>()->SetBit(kBitBuddySkrib, FALSE);
  EXPECT_FALSE(Shows(NewestPlace::kMiniCard));
  // Starts as the opposite of the expected answer, so the check fails if the call leaves it alone.
  BOOL has = TRUE;
  EXPECT_EQ(mgr_->HasNewestMsg(kBuddy, &has), S_OK);
  EXPECT_FALSE(has);
  world_.Service<IHostControlBits>()->SetBit(kBitBuddySkrib, TRUE);
  BOOL show = TRUE;
  EXPECT_EQ(mgr_->IsShowNewestMsgInBuddyList(kBuddy + 1, &show, FALSE), S_OK);
  EXPECT_FALSE(show);
  // Asking about a buddy without a record succeeds and says no, while storing a click time for one
  // fails, as there is no record to keep it in.
  EXPECT_EQ(mgr_->SetLastClickTime(kBuddy + 1, time, NewestPlace::kBuddyList), E_FAIL);
}

TEST_F(NewestPlacesTest, FlagsNotClearOrAMessageNotStoredShowNothing) {
  RefreshedBuddy();
  ComPtr<IMVData> record;
  // The manager hands out the record it works with, not a copy. The edits below therefore change
  // what the next show test reads, without another refresh.
  ASSERT_EQ(world_.Service<ISkribForZimoMgr>()->GetNewestMsg(kBuddy, record.Put()), S_OK);
  record->Remove(NewestKey::kReplyFlags.name);  // an absent byte counts as every flag set
  EXPECT_FALSE(Shows(NewestPlace::kBuddyList));
  // 0x08 masked with the low three bits leaves 0, so this counts as no flag set and the message
  // shows again.
  record->Set(NewestKey::kReplyFlags, BYTE{0x08});  // only the low three bits count
  EXPECT_TRUE(Shows(NewestPlace::kBuddyList));

  // A list entry whose message the store lacks shows only when the caller does not ask for the message.
  ComPtr<IMVArray> list = record->Value(NewestKey::kForBuddyList);
  ComPtr<IMVData> first;
  ASSERT_TRUE(list && list->GetAt(0, &first) && first);
  // Only the id in the list entry changes. The stored message stays under its old id, so looking
  // up the new one finds nothing.
  first->Set(NewestKey::kTweetId, UINT64{987654321});
  EXPECT_FALSE(Shows(NewestPlace::kBuddyList));
  BOOL show = FALSE;
  mgr_->IsShowNewestMsgInBuddyList(kBuddy, &show, FALSE);
  EXPECT_TRUE(show);
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(DWORD{kBuddy});
  ComPtr<IMVArray> msgs;
  // A list in which no message could be found is a failure with a null result, not a success with
  // an empty array.
  EXPECT_EQ(mgr_->GetNewestMsgList(uins.get(), msgs.Put(), NewestPlace::kBuddyList), E_FAIL);
  EXPECT_FALSE(msgs);
}

// The flag remembers that a message has been animated: the first question gets all the pictures
// and the notice, later ones get a single still picture. The questions must therefore be asked in
// this order, and a further one put before them would use up the animation.
TEST_F(NewestPlacesTest, TheFlagAnimatesOncePerMessageAndAClickOpensTheMessageAndClearsIt) {
  const UINT64 id = RefreshedBuddy();
  ComPtr<IHostExtensionItem> flag = Flag();
  ASSERT_TRUE(flag);

  ComPtr<IMVData> first = FlagOf(flag.get(), u"default");
  ASSERT_TRUE(first);
  EXPECT_EQ(Icons(first.get()), 11u);
  EXPECT_TRUE(first->Value(Key<bool>{u"bNotice"}));
  EXPECT_EQ(first->Value(Key<std::u16string>{u"text"}), u"Broadcast: Back from the hills");
  ComPtr<IMVData> again = FlagOf(flag.get(), u"default");
  EXPECT_EQ(Icons(again.get()), 1u);
  // True is given as the fallback, so the check fails for a missing value as well as for a true
  // one. The flag has to say plainly that there is no notice.
  EXPECT_FALSE(again->Value(Key<bool>{u"bNotice"}, true));
  ComPtr<IMVData> stamp = FlagOf(flag.get(), u"timestamp");
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->Value(Key<DWORD>{u"dwTimeStamp"}), time_);
  EXPECT_EQ(Icons(stamp.get()), 0u);
  // With a capital letter the name is not the timestamp kind and gets the ordinary flag, whose
  // animation has already run: one icon, where the real timestamp answer has none.
  EXPECT_EQ(Icons(FlagOf(flag.get(), u"Timestamp").get()), 1u) << "the kind is matched exactly";

  ComPtr<IMVData> context = Util::Data::CreateMVData();
  context->Set(Key<DWORD>{u"dwUin"}, kBuddy);
  world_.ClearOpenedUrls();
  // The second argument tells the kind of command. With 1 the call succeeds and does nothing, with
  // 0 it is the click that opens the message.
  EXPECT_EQ(flag->OnCommand(0, 1, 0, context.get()), S_OK);
  EXPECT_TRUE(world_.opened_urls().empty()) << "only a click acts";
  EXPECT_EQ(flag->OnCommand(0, 0, 0, context.get()), S_OK);
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  const std::u16string& url = world_.opened_urls()[0].url;
  std::u16string digits;
  // The number has only ASCII digits, so widening each character gives the same text in UTF-16.
  for (char c : std::to_string(id)) digits.push_back(static_cast<char16_t>(c));
  EXPECT_NE(url.find(u"/web/u/hill_walker?msg=" + digits), std::u16string::npos) << std::string(url.begin(), url.end());
  // Opening the message stores its time as the click time of the buddy list, so the flag is gone
  // without a separate call to SetLastClickTime.
  EXPECT_FALSE(FlagOf(flag.get(), u"default")) << "the click was recorded";

  world_.Service<IHostControlBits>()->SetBit(kBitBuddySkrib, FALSE);
  EXPECT_FALSE(FlagOf(flag.get(), u"default"));
}

TEST_F(NewestPlacesTest, ARebroadcastTipCutsItsOwnWordsAndQuotesTheOriginal) {
  RefreshedBuddy(QString(30, QChar('w')));
  ComPtr<IMVData> msg;
  // This is the message as the store holds it. What is changed on it below is what the tip text
  // reads.
  ASSERT_EQ(mgr_->GetNewestMsg(kBuddy, msg.Put(), NewestPlace::kBuddyList), S_OK);
  // The newest message turns into a rebroadcast of a long original.
  ComPtr<IMVData> origin = Util::Data::CreateMVData();
  // Copied before the type and the original are set, so the original stays a plain message. Copied
  // afterwards, it would be marked as a rebroadcast too.
  msg->CopyTo(origin.get());
  msg->Set(Key<BYTE>{u"cType"}, BYTE{2});
  msg->Set(Key<ComPtr<IMVData>>{u"dataOriginMsgInfo"}, origin);
  CMVStringW tip;
  ASSERT_EQ(SkribNewest::GetNewestMsgTipText(kBuddy, tip, nullptr, NewestPlace::kBuddyList), 1);
  // The 30 letters of the rebroadcaster's own words are cut to 18 and get the dots, while the same
  // 30 letters as the original are quoted in full after a line break.
  EXPECT_EQ(tip, std::u16string(18, u'w') + u"...\nOriginal: " + std::u16string(30, u'w'));
  DWORD type = 0;
  EXPECT_EQ(SkribNewest::GetNewestMsgType(kBuddy, &type, NewestPlace::kBuddyList), 1);
  EXPECT_EQ(type, 2u);
}

TEST_F(NewestPlacesTest, MenusOfferEnterInviteOrListenByAccountState) {
  RefreshedBuddy();
  // No account is ever added under this number, which is what makes it a buddy without a
  // microblog.
  constexpr DWORD kNoAccount = 20009;
  // Two managers answer for the same buddy menu point with different words, and a third adds the
  // entry for following. Each is created by its own class id, so the texts can be told apart.
  ComPtr<IHostExtensionItem> main_menu = Point(kMainFrameExtMgr, HostExtPoint::kBuddyMenu);
  ComPtr<IHostExtensionItem> enter_menu = Point(kEnterExtMgr, HostExtPoint::kBuddyMenu);
  ComPtr<IHostExtensionItem> enter_list = Point(kEnterExtMgr, HostExtPoint::kContactListMenu);
  ComPtr<IHostExtensionItem> listen = Point(kListenExtMgr, HostExtPoint::kBuddyMenu);
  ASSERT_TRUE(main_menu && enter_menu && enter_list && listen);

  struct Case {
    const char* who;
    IHostExtensionItem* point;
    DWORD uin;
    bool discuss;
    std::u16string text;
  };
  // The same uin gets another answer from each point. The user himself reads "Skrib" in the main
  // frame's menu and "Open my microblog" in the other, and gets no entry to follow himself.
  const Case cases[] = {
      {"a buddy with a microblog", main_menu.get(), kBuddy, false, u"Open their microblog"},
      {"the user himself", main_menu.get(), kSelfPlaceholder, false, u"Skrib"},
      {"a buddy without one", main_menu.get(), kNoAccount, false, u"Invite to the microblog"},
      {"the buddy menu's own entry", enter_menu.get(), kBuddy, false, u"Open their microblog"},
      {"the user's own menu", enter_menu.get(), kSelfPlaceholder, false, u"Open my microblog"},
      {"a discussion's member", enter_menu.get(), kBuddy, true, u""},
      {"nothing new of a buddy without one", enter_menu.get(), kNoAccount, false, u""},
      {"a buddy not followed", listen.get(), kBuddy, false, u"He is on the microblog: follow"},
      {"the user himself", listen.get(), kSelfPlaceholder, false, u""},
      {"a buddy without one", listen.get(), kNoAccount, false, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryText(c.point, c.uin, c.discuss), c.text) << c.who;

  // The host's value-added flag 58, or its live-video service, keeps every menu's entry away from the buddy.
  for (auto [type, word] : {std::pair<DWORD, uint64_t>{Util::Contact::kValueAddedMaskType, uint64_t{1} << 58},
                            {Util::Contact::kLiveServiceMaskType, 1}}) {
    Util::Contact::SetMaskWord(kBuddy, type, word);
    for (IHostExtensionItem* point : {main_menu.get(), enter_menu.get(), enter_list.get(), listen.get()})
      EXPECT_EQ(EntryText(point, kBuddy), u"") << "mask word " << type;
    // Shifting by one moves the flag off the tested bit: 1 << 58 becomes 1 << 57, another flag,
    // and 1 becomes 0. Either way the buddy is open to the menus again before the next round.
    Util::Contact::SetMaskWord(kBuddy, type, word >> 1);
  }
  EXPECT_EQ(EntryText(main_menu.get(), kBuddy), u"Open their microblog") << "another flag hides nothing";

  // With the microblog's page out of the host's panel only the main frame's entries stay.
  const DWORD off = 0;
  // A stored 0 under 66 means that the page is switched off. It is the same value that the tab
  // menu's "Hide this page" writes.
  world_.Service<IHostValueService>()->SetValue(66, 0, &off);
  EXPECT_EQ(EntryText(enter_menu.get(), kBuddy), u"");
  EXPECT_EQ(EntryText(listen.get(), kBuddy), u"");
  EXPECT_EQ(EntryText(main_menu.get(), kBuddy), u"Open their microblog");

  // A command acts on a click with a buddy only.
  world_.ClearOpenedUrls();
  // The two refusals differ: a command that is no click is passed over with S_OK, while a click
  // without a uin fails. Neither may open a page.
  EXPECT_EQ(enter_menu->OnCommand(0, 1, 0, Context(kBuddy).get()), S_OK);
  EXPECT_EQ(enter_list->OnCommand(0, 0, 0, Context(0).get()), E_FAIL);
  EXPECT_TRUE(world_.opened_urls().empty());
  // The command follows the same account state as the entry's text, so for a buddy without a
  // microblog it opens the invitation and not a home page.
  EXPECT_EQ(main_menu->OnCommand(0, 0, 0, Context(kNoAccount).get()), S_OK);
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  EXPECT_NE(world_.opened_urls()[0].url.find(u"/web/invite?from=im.Skrib.board.people"), std::u16string::npos);
}

TEST_F(NewestPlacesTest, TheTabMenuHidesTheMicroblogPage) {
  ui::EnsureApp();
  ComPtr<ISkribExtensionProvider> manager = world_.Create<ISkribExtensionProvider>(kMainFrameExtMgr);
  ComPtr<IUnknown> object;
  ASSERT_EQ(manager->GetExtension(kMainPanelTabPoint, GUID_NULL, 0, object.PutVoid()), S_OK);
  auto tab = QueryAs<IHostTabExtension>(object.get());
  ASSERT_TRUE(tab);
  bool chosen = false;
  // Queued before the right click, so that it runs once the menu is up. It captures a local by
  // reference, and the idle call below gives it its turn before the result is read.
  ui::Later([&] {
    ui::Screenshot(ui::TopWindow(ILWMenu::kIid).get(), "microblog_tab_menu");
    chosen = ui::ChooseMenuItem(u"Hide this page");
  });
  EXPECT_EQ(tab->OnTabRightClick(0, 0), S_OK);
  ui::Idle();
  EXPECT_TRUE(chosen);
  // Starts at 1, so a query that wrote nothing could not pass for a page switched off.
  DWORD value = 1;
  ASSERT_EQ(world_.Service<IHostValueService>()->QueryValue(66, 0, &value), S_OK);
  EXPECT_EQ(value, 0u) << "the page's feature is off";
}

// The limit is 140 characters and the dots come on top of it: 141 letters give 140 and "...", 143
// in all. Breaks and tabs are removed before counting, so a line break followed by 140 letters is
// 141 characters long and still not cut.
TEST(NewestTextsTest, CutsCountCharactersAfterLineBreaksAndTabsGo) {
  struct Case {
    std::u16string text, digest;
  };
  const std::u16string full(140, u'a');
  const Case cases[] = {
      {full, full},
      {full + u"b", full + u"..."},
      {u"a\r\nb\tc", u"abc"},
      {u"\n" + full, full},
  };
  for (const Case& c : cases) EXPECT_EQ(SkribNewest::MakeDigestText(c.text), c.digest);
}

}  // namespace

// The web home page of a user whose account the host does not hold yet is that user's, once the host has asked for
// it; the own page stands in only for a uin the server knows no account of.
TEST_F(NewestPlacesTest, AWebHomePageWaitsForAnAccountNotHeldAndFallsBackOnlyWithoutOne) {
  RefreshedBuddy();
  constexpr DWORD kStranger = 30002, kNoAccount = 39999;
  // Added after the refresh, so the server knows this account while the client does not hold it
  // yet.
  AddAccount(kStranger, QStringLiteral("passer_by"), QStringLiteral("Passer By"));
  world_.ClearOpenedUrls();
  SkribNewest::OpenUserWebHomePage(kStranger, SkribNewest::kUserHomePage, u"im.minicard.title", FALSE, TRUE,
                                   NewestPlace::kMiniCard);
  // The call returns before the account has come, and the page opens only with the answer, so the
  // test waits for the address and then checks that there is just one.
  ASSERT_TRUE(world_.RunUntil([&] { return !world_.opened_urls().empty(); }));
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  const std::u16string& url = world_.opened_urls()[0].url;
  EXPECT_NE(url.find(u"/web/u/passer_by"), std::u16string::npos) << std::string(url.begin(), url.end());

  world_.ClearOpenedUrls();
  SkribNewest::OpenUserWebHomePage(kSelfPlaceholder, SkribNewest::kUserHomePage, u"x", FALSE, FALSE, 0);
  ASSERT_TRUE(world_.RunUntil([&] { return !world_.opened_urls().empty(); })) << "the own account, fetched first";
  ComPtr<IMVData> own;
  // The own account is held by now, fetched for the page just opened. Its id is needed below to
  // recognise the own page.
  ASSERT_TRUE(SKUser::API::QueryAccountInfo(kSelf, own.Put()));
  world_.ClearOpenedUrls();
  SkribNewest::OpenUserWebHomePage(kNoAccount, SkribNewest::kUserHomePage, u"im.minicard.title", FALSE, TRUE,
                                   NewestPlace::kMiniCard);
  ASSERT_TRUE(world_.RunUntil([&] { return !world_.opened_urls().empty(); }));
  const std::u16string& own_url = world_.opened_urls()[0].url;
  // The "/home" after the account id is part of what is looked for, so another kind of page of the
  // same user would not match.
  EXPECT_NE(own_url.find(u"/web/u/" + own->Value(Key<std::u16string>{u"strAccountID"}) + u"/home"),
            std::u16string::npos)
      << "the own page for a user without an account: " << std::string(own_url.begin(), own_url.end());
}

// An account that cannot be had (the server gone) is no account the server knows none of: the page is nobody's,
// not the user's own, and the missing account is not reported.
TEST_F(NewestPlacesTest, AWebHomePageWhoseAccountCannotBeHadOpensNothing) {
  RefreshedBuddy();
  constexpr DWORD kStranger = 30002;
  // The log line is searched for by its exact words, and the number in it has to stay the same as
  // kStranger.
  constexpr char kNotHad[] = "the account of 30002 could not be had";
  AddAccount(kStranger, QStringLiteral("passer_by"), QStringLiteral("Passer By"));
  auto reports = com::Make<support::CReportLog>();
  // Stopped only after the refresh, which needs the server. The stranger's account is in the
  // server's data but can no longer be fetched.
  world_.StopServer();
  world_.ClearOpenedUrls();
  // Each of the three kinds of page has to wait for the account by itself, and so each leaves its
  // own line in the log.
  for (BYTE kind : {SkribNewest::kUserHomePage, SkribNewest::kCareHePage, SkribNewest::kHeCarePage}) {
    SkribNewest::OpenUserWebHomePage(kStranger, kind, u"im.minicard.title", FALSE, TRUE, NewestPlace::kMiniCard);
  }
  auto told = [&] {
    const std::string log = world_.LogText();
    int lines = 0;
    // Every search starts one character past the last match, so each line is counted once and the
    // loop ends when no further one is found.
    for (size_t at = log.find(kNotHad); at != std::string::npos; at = log.find(kNotHad, at + 1)) ++lines;
    return lines;
  };
  // A page that opens ends the wait as well, so a wrong opening fails at the next check instead of
  // running into the time limit.
  ASSERT_TRUE(world_.RunUntil([&] { return told() == 3 || !world_.opened_urls().empty(); }));
  EXPECT_TRUE(world_.opened_urls().empty());
  EXPECT_EQ(reports->Count(u"0x80027d9"), 0);
  world_.StartServer();
}

// One object under one id hears the fetch, a show test that says no and the flag's questions, each at its own
// operation: a buddy without a newest message is told as such, not as the start of a fetch.
TEST_F(NewestPlacesTest, TheHostsObserverHearsEachCallAtItsOwnOperation) {
  constexpr DWORD kNobody = 30009;
  auto recorder = com::Make<CRecorder>();
  // Has to be set before RefreshedBuddy, whose restart brings up the core that runs this hook. The
  // observer is then in place before the first fetch begins.
  AlsoOnCoreReady([recorder](zimo::CHostCore& core) {
    core.AddHostClass(INewestMsgRecorder::kIid,
                      [recorder](REFIID iid, void** out) { return recorder->QueryInterface(iid, out); });
  });
  RefreshedBuddy();
  EXPECT_TRUE(recorder->HeardAny("begin"));
  EXPECT_TRUE(recorder->HeardAny("flags handled"));
  EXPECT_TRUE(recorder->HeardAny("chain end"));

  recorder->heard.clear();
  BOOL show = TRUE;
  ASSERT_EQ(mgr_->IsShowNewestMsgInBuddyList(kNobody, &show, TRUE), S_OK);
  EXPECT_FALSE(show);
  // The whole list is compared: a single refusal with its reason, and no call of a fetch beside
  // it.
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"not shown 30009 2"}));

  recorder->heard.clear();
  ComPtr<IHostExtensionItem> flag = Flag();
  ASSERT_TRUE(flag);
  FlagOf(flag.get(), u"timestamp");
  ASSERT_FALSE(recorder->heard.empty());
  // Only the first and the last call are fixed, which leaves room for others between the question
  // and its answer.
  EXPECT_EQ(recorder->heard.front(), "flag query");
  EXPECT_EQ(recorder->heard.back(), "flag result 30001 timestamp given");
}
