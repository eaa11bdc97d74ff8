// The profile card of a head tip over the real host and server: the manager asks
// for the profile, the host's tip window shows the card, the card fills its parts
// from the profile and opens the pages behind its links.

#include <gtest/gtest.h>

#include <QString>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/main_panel_evt.h"
#include "core/api/page_evt.h"
#include "core/users/api/user_api.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/window.h"
#include "platform/lw/core/node.h"
#include "platform/os/sys_info.h"
#include "platform/services/host_notify_hook.h"
#include "platform/services/relation_service.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/list_site.h"
#include "src/ui/items/msg_records.h"
#include "support/kept_account.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_module.h"
#include "ui/profile/api/tips_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host_core.h"
#include "zimo/services/tips_window.h"

namespace {

// Account and profile rows for this user go straight into the server's database in SetUp; the
// tests that build a card by hand may also use the number without fetching anything.
constexpr DWORD kKate = 20001;
// The hook test uses this to pick out the tips manager's own registration among the tip hooks the
// host holds.
constexpr GUID kTipsMgrClsid = "AD893A0B-A027-488D-9808-EA49C2EB4C86"_guid;
// A country is two letters packed into one number, the first in the high byte: 'D' is 0x44 and 'E'
// is 0x45, so the value is 0x4445. The same-city page receives it unpacked again, as the text
// "DE".
constexpr DWORD kGermany = ('D' << 8) | 'E';

// Records what the card asks of the main panel, for a test to look at after a click. The
// subscriptions are the last members, so they are built after the list and the counter that the
// callbacks write to, and destroyed before them.
class CPageEars final : public com::Object<ISkribPageEvt, ISkribMainPanelEvt> {
 public:
  // Keeps the data of same-city pages and answers S_OK to other pages without recording them.
  // Holding a reference lets the test read the fields after the call that opened the page has
  // returned.
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64, BOOL, IMVData* init) override {
    if (page == ESKPAGE_MSGHALL_SAMECITY) opened.push_back(ComPtr<IMVData>(init));
    return S_OK;
  }
  HRESULT ActivePage(BSTR) override {
    ++activated;
    return S_OK;
  }
  std::vector<ComPtr<IMVData>> opened;
  int activated = 0;

 private:
  Subscription pages_ = Listen<ISkribPageEvt>(this);
  Subscription panel_ = Listen<ISkribMainPanelEvt>(this);
};

// Runs the cards against a host that starts late: SetUp first writes the rows the server will
// answer from, then starts the host and asks for the manager. Tests reach a card either through
// Show, which takes the whole path by way of the server, or through Card, which skips the manager
// and lets the test hand over the profile.
class TipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // OR IGNORE lets SetUp pass when the world has already put this account in the table.
    server::Statement a = world_.server().db().Prepare(
        "INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, 'kate', 'Kate')");
    a.Bind(1, kKate);
    ASSERT_TRUE(a.Run());
    // The introduction has two blanks at each end so that a test can tell the trimmed text from
    // the stored one.
    server::Statement p = world_.server().db().Prepare(
        "INSERT INTO profiles (uin, introduction, country) VALUES (?1, '  Paints birds.  ', ?2)");
    p.Bind(1, kKate).Bind(2, kGermany);
    ASSERT_TRUE(p.Run());
    world_.StartHost();
    // The rows that show a head have the user's account; so does the host here.
    ASSERT_TRUE(support::KeepAccount(kKate, u"kate", u"Kate"));
    tips_ = world_.Service<ISkribTipsMgr>();
    ASSERT_TRUE(tips_);
  }
  // A window exists only in tests that called Card. It is closed here, while the world is still
  // alive, and the idle pass lets the work that closing leaves behind run before the members go.
  void TearDown() override {
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  // Asks the host afresh each time, so the answer turns null as soon as the tip is gone. A pointer
  // a test has kept does not tell that.
  ComPtr<ILWWindow> Tip() { return zimo::ShownTipsWindow(*world_.host().core()); }
  // Both rectangles end at y = 150, which is why the tests expect the top of the tip at 150. The
  // pointer at (120, 120) lies inside the anchor, which spans 100 to 150 both ways.
  HRESULT Show(DWORD uin) {
    const RECT anchor{100, 100, 150, 150};
    Util::LW::SetCursorPos(POINT{120, 120});  // the pointer rests on the anchor
    return tips_->ShowHeadTips(uin, nullptr, kTipSourceMsgItem, RECT{60, 94, 460, 150}, anchor, nullptr);
  }

  // A card of its own in a window, filled by hand.
  ComPtr<ISkribTipsCtrl> Card() {
    // The window goes into the fixture's member so that TearDown closes it. It must exist before
    // the card's OnCreate, which takes it as an argument. The checks are EXPECT because ASSERT
    // needs a function that returns nothing.
    window_ = Util::LW::Create<ILWWindow>();
    EXPECT_EQ(window_->Create(nullptr, RECT{40, 40, 360, 340}, kWindowNormal), S_OK);
    ComPtr<ISkribTipsCtrl> card;
    EXPECT_TRUE(CreateObjectByIid(kSkribTipsCtrlClsid, ISkribTipsCtrl::kIid, card.PutVoid()));
    EXPECT_EQ(card->OnCreate(window_.get(), nullptr), S_OK);
    window_->ShowWindow(kShowNormal);
    return card;
  }

  // Declared first, so it is destroyed last, after the references below have been released. The
  // host is held back because the rows must be in the database before it runs.
  support::TestWorld world_{{.start = false}};
  ComPtr<ISkribTipsMgr> tips_;
  ComPtr<ILWWindow> window_;
};

TEST_F(TipsTest, AHoverFetchesTheProfileAndTheHostShowsTheCardAgainAtOnceForTheSameUser) {
  // S_OK means the request was taken, not that a card is up; the profile still has to come from
  // the server.
  ASSERT_EQ(Show(kKate), S_OK);
  EXPECT_FALSE(Tip()) << "the card waits for the profile";
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() != nullptr; }));
  ComPtr<ILWWindow> tip = Tip();
  EXPECT_EQ(ui::ShownText(ui::Find(tip.get(), u"NickName").get()), u"Kate");
  EXPECT_EQ(ui::ShownText(ui::Find(tip.get(), u"AccountID").get()), u"@kate");
  // Trimmed before it is shown.
  EXPECT_EQ(ui::ShownText(ui::Find(tip.get(), u"InfoArea").get()), u"Introduction: Paints birds.");
  EXPECT_EQ(ui::ShownText(ui::Find(tip.get(), u"LocationStaEx").get()), u"Germany ");
  EXPECT_EQ(ui::ShownText(ui::Find(tip.get(), u"FansCount").get()), u"Followers 0");
  // Both counts show whole, the broadcasts before the followers.
  const auto place = [&](const char16_t* name) {
    // Comparing the laid-out width with the width the node measures for itself shows whether the
    // text is cut. A missing node gives an empty rectangle after the failed check, so the test
    // goes on instead of using a null pointer.
    lw::Node* n = lw::Node::From(ui::Find(tip.get(), name).get());
    EXPECT_TRUE(n && ui::IsShown(n->Outer())) << QString::fromStdU16String(name).toStdString();
    if (!n) return QRect();
    EXPECT_GE(n->rect().width(), n->Measure(-1, -1).cx) << QString::fromStdU16String(name).toStdString();
    return n->rect();
  };
  EXPECT_EQ(ui::ShownText(ui::Find(tip.get(), u"BroadCount").get()), u"Broadcasts 0");
  // QRect's right() is the last column inside the rectangle: one that starts at 10 and is 50 wide
  // ends at 59. Parts that touch therefore still pass, and parts that share a column do not.
  EXPECT_LT(place(u"BroadCount").right(), place(u"FansCount").left());
  RECT r{};
  tip->GetWindowRect(&r);
  EXPECT_EQ(r.top, 150) << "under the anchor";
  EXPECT_GE(r.left, 60);
  EXPECT_FALSE(ui::Screenshot(tip.get(), "skrib_head_tip").isEmpty());

  ASSERT_EQ(tips_->HideTips(0), S_OK);
  EXPECT_FALSE(Tip());
  // The same user again: composed from what the host keeps, shown without waiting.
  ASSERT_EQ(Show(kKate), S_OK);
  EXPECT_TRUE(Tip());

  // The host's hook closes it with code 0; other codes do not.
  std::vector<HRESULT> answers;
  for (const auto& entry : world_.host().core()->extensions().Snapshot(ITipHookEvt::kIid)) {
    GUID filter{};
    entry->GetRegistration(&filter, nullptr);
    ComPtr<ITipHookEvt> sink;
    if (filter != kTipsMgrClsid || FAILED(entry->GetExtensionObject(ITipHookEvt::kIid, sink.PutVoid()))) continue;
    // The codes that must leave the tip open go first, and the code that closes it comes last, so
    // the check in between still has a tip to look at.
    for (DWORD code : {2u, 1u}) answers.push_back(sink->OnHostNotify(code, 0));
    EXPECT_TRUE(Tip());
    answers.push_back(sink->OnHostNotify(0, 0));
  }
  // The answers stand in call order: code 2 fails, codes 1 and 0 succeed. Comparing the whole list
  // also proves that exactly one hook matched, since none would leave it empty and two would give
  // six answers.
  EXPECT_EQ(answers, (std::vector<HRESULT>{E_FAIL, S_OK, S_OK}));
  EXPECT_FALSE(Tip());
}

TEST_F(TipsTest, FollowOnTheCardIsReportedAndItsButtonsFollowTheRelationWhereverItChanges) {
  // Made before the click, so that it is already listening when the card reports.
  auto reports = com::Make<support::CReportLog>();
  ASSERT_EQ(Show(kKate), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() != nullptr; }));
  ComPtr<ILWWindow> tip = Tip();
  auto shown = [&](const char16_t* name) { return ui::IsShown(ui::Find(tip.get(), name).get()); };
  ASSERT_TRUE(shown(u"AddIdol"));
  ASSERT_TRUE(ui::Click(ui::Find(tip.get(), u"AddIdol").get()));
  // Checked without running the world, so the report has to go out during the click itself and not
  // when the server answers.
  EXPECT_EQ(reports->Count(u"0x80022de"), 1);
  ASSERT_TRUE(world_.RunUntil([&] {
    ui::Idle();
    return !shown(u"AddIdol") && shown(u"CancelIdol");
  })) << "the host's notice of the new follow flips the buttons";
  EXPECT_FALSE(ui::Screenshot(tip.get(), "skrib_head_tip_followed").isEmpty());

  // Unfollowed somewhere else: the notice alone turns the card back.
  ASSERT_EQ(world_.Service<IUserRelationService>()->Unfollow(kKate, nullptr, nullptr), S_OK);
  EXPECT_TRUE(world_.RunUntil([&] {
    ui::Idle();
    return shown(u"AddIdol") && !shown(u"CancelIdol");
  }));
  // The count stays at one: buttons that flip because of a notice add no report of a follow.
  EXPECT_EQ(reports->Count(u"0x80022de"), 1);
}

// Following from the card makes the user one follower more at once, as the server now counts; leaving, one less.
TEST_F(TipsTest, FollowingAndUnfollowingFromTheCardChangeItsFollowerCountAtOnce) {
  ASSERT_EQ(Show(kKate), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() != nullptr; }));
  ComPtr<ILWWindow> tip = Tip();
  // Looks the tip up on every call because the test hides it and shows it again, after which the
  // first pointer may stand for a window that is gone.
  const auto followers = [&] { return ui::ShownText(ui::Find(Tip().get(), u"FansCount").get()); };
  ASSERT_EQ(followers(), u"Followers 0");
  ASSERT_TRUE(ui::Click(ui::Find(tip.get(), u"AddIdol").get()));
  // Waits for the relation to change on the client; the idle pass after it lets the card redraw
  // before its text is read.
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyIdol(kKate) != 0; }));
  ui::Idle();
  EXPECT_EQ(followers(), u"Followers 1");
  // Shown again for the same user, from what the host keeps.
  ASSERT_EQ(tips_->HideTips(0), S_OK);
  ASSERT_EQ(Show(kKate), S_OK);
  ASSERT_TRUE(Tip());
  EXPECT_EQ(followers(), u"Followers 1");

  ASSERT_TRUE(ui::Click(ui::Find(Tip().get(), u"CancelIdol").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyIdol(kKate) == 0; }));
  ui::Idle();
  EXPECT_EQ(followers(), u"Followers 0");
  server::Statement fans = world_.server().db().Prepare("SELECT COUNT(*) FROM follows WHERE idol_uin = ?1");
  fans.Bind(1, kKate);
  // COUNT(*) gives one row even when nobody follows, so the step succeeds and the zero is read
  // from the column.
  ASSERT_TRUE(fans.Step());
  EXPECT_EQ(fans.ColumnInt(0), 0) << "as the server counts";
}

// Feeds the card by hand to reach counts the server's data does not hold. One million is still
// written out; from 1,000,001 the count is divided by 10,000 and the rest dropped, so that gives
// 100 and 12,345,678 gives 1234.
TEST_F(TipsTest, ACardShowsLargeFollowerCountsInTenThousandsAndHidesAnEmptyIntroduction) {
  auto card = Card();
  struct Case {
    DWORD fans;
    const char16_t* shown;
  } cases[] = {
      {1000000, u"Followers 1000000"},
      {1000001, u"Followers 100 × 10,000"},
      {12345678, u"Followers 1234 × 10,000"},
  };
  DWORD uin = 30000;
  for (const Case& c : cases) {
    // A new user for each case, 30001 to 30003. SetUin has to come before SetData, because the
    // card ignores a profile that is not for its current user.
    ++uin;
    ComPtr<IMVData> profile = Util::Data::CreateMVData();
    profile->SetAs(u"strNick", std::u16string(u"Many"));
    profile->SetAs(u"strAccountID", std::u16string(u"many"));
    profile->SetAs(u"dwFansNum", c.fans);
    card->SetUin(uin);
    ASSERT_EQ(card->SetData(uin, kTipSourceMsgItem, profile.get()), S_OK);
    EXPECT_EQ(ui::ShownText(ui::Find(card.get(), u"FansCount").get()), c.shown);
    // None of these profiles sets an introduction, so the area must be hidden and not stand there
    // with an empty label.
    EXPECT_FALSE(ui::IsShown(ui::Find(card.get(), u"InfoArea").get()));
  }
  // Another user's profile changes nothing.
  ComPtr<IMVData> other = Util::Data::CreateMVData();
  other->SetAs(u"dwFansNum", DWORD{7});
  // The card is at user 30003 now and this profile is for 30004, so the text of the last case must
  // stay.
  card->SetData(uin + 1, kTipSourceMsgItem, other.get());
  EXPECT_EQ(ui::ShownText(ui::Find(card.get(), u"FansCount").get()), u"Followers 1234 × 10,000");
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_head_tip_card").isEmpty());
}

TEST_F(TipsTest, AHostTooOldForTheCardEndsThroughItsExitServiceAfterTheCallReturns) {
  // With this version the call is refused and the host is asked to end, but the end itself runs
  // later, from the host's own loop.
  Version::SetHostVersion(20, 27);
  EXPECT_EQ(Show(kKate), E_FAIL);
  // Put back at once, so that the start further down does not run with the refused version.
  Version::SetHostVersion(20, 28);
  // The reference is dropped while the host still runs, so the test holds nothing of the manager
  // when the host shuts down.
  tips_.Reset();
  // The caller is back before the host stops, and no card comes.
  EXPECT_TRUE(world_.host().running());
  ASSERT_TRUE(world_.RunUntil([&] { return !world_.host().running(); }));
  EXPECT_FALSE(world_.core());
  EXPECT_NE(world_.LogText().find("the plug-in asks the host to end (code 0)"), std::string::npos);
  // The whole shut-down ran: the next start works as any other.
  world_.StartHost();
  // The manager belongs to the host that ended, so the new host is asked for its own.
  tips_ = world_.Service<ISkribTipsMgr>();
  ASSERT_TRUE(tips_);
  ASSERT_EQ(Show(kKate), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() != nullptr; }));
  // Lets remaining work run out first: an exit request left over from the first host would stop
  // this one here.
  world_.Settle();
  EXPECT_TRUE(world_.host().running());
}

// The profile carries a province and a city on purpose. Were they absent, empty fields in the
// page's data would not show that the card leaves them out.
TEST_F(TipsTest, APlaceOutsideChinaLinksOnlyTheCountryAndItsClickSearchesWithoutProvinceAndCity) {
  auto card = Card();
  ComPtr<IMVData> profile = Util::Data::CreateMVData();
  profile->SetAs(u"strNick", std::u16string(u"Kate"));
  profile->SetAs(u"dwCountry", kGermany);
  profile->SetAs(u"dwProvince", DWORD{('B' << 8) | 'Y'});
  profile->SetAs(u"dwCity", DWORD{'M'});
  card->SetUin(kKate);
  card->SetData(kKate, kTipSourceMsgItem, profile.get());
  auto place = ui::Find(card.get(), u"LocationStaEx");
  EXPECT_EQ(ui::ShownText(place.get()), u"Germany ");
  // The main frame shows: the product's own same-city page opens, for the whole country.
  auto pages = com::Make<CPageEars>();
  // The point is near the start of the text, on the country's name, which is the part that is a
  // link.
  ASSERT_TRUE(ui::Click(place.get(), QPoint(8, 6)));
  ASSERT_EQ(pages->opened.size(), 1u);
  // The two fields start as "x" so that an empty result proves the page's data holds an empty
  // text; a read that wrote nothing would leave the "x" and fail.
  std::u16string country, province = u"x", city = u"x";
  pages->opened[0]->GetAs(u"strCountry", &country);
  pages->opened[0]->GetAs(u"strProvince", &province);
  pages->opened[0]->GetAs(u"strCity", &city);
  EXPECT_EQ(country, u"DE");  // the table and the page read the code alike
  EXPECT_EQ(province, u"");
  EXPECT_EQ(city, u"");
  EXPECT_EQ(pages->activated, 1);
}

// The tags come after the card shows and make it taller: the tip's window follows, nothing is cut.
TEST_F(TipsTest, ACardThatGrowsOnceShownGetsAWindowOfItsNewSize) {
  // Gives the three tags the numbers 1 to 3, in the order they are listed.
  int64_t seq = 1;
  for (const char* text : {"birds", "ink", "long walks"}) {
    server::Statement tag = world_.server().db().Prepare("INSERT INTO tags (text, creator, created) VALUES (?1, 1, 1)");
    tag.Bind(1, QString::fromUtf8(text));
    ASSERT_TRUE(tag.Run());
    // The tag's id is assigned by the database, so the row is built by a SELECT that finds the tag
    // by its text.
    server::Statement listed = world_.server().db().Prepare(
        "INSERT INTO user_tags (uin, tag_id, added, seq) SELECT ?1, id, 1, ?2 FROM tags WHERE text = ?3");
    listed.Bind(1, int64_t{kKate}).Bind(2, seq++).Bind(3, QString::fromUtf8(text));
    ASSERT_TRUE(listed.Run());
  }
  ASSERT_EQ(Show(kKate), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() != nullptr; }));
  ComPtr<ILWWindow> tip = Tip();
  // Waits for the last tag in the list; the tip was already up before the tags came, so its first
  // size is known to be too small.
  ASSERT_TRUE(world_.RunUntil([&] { return ui::IsShown(ui::FindByText(tip.get(), u"long walks").get()); }));
  // The window follows the card a little later than the text appears, so the clock moves on before
  // both are measured.
  world_.Advance(std::chrono::milliseconds(200));
  RECT window{}, card{};
  tip->GetWindowRect(&window);
  // The panel is the card's outer frame, so its height is the one the window has to match.
  ui::Find(tip.get(), u"HeadTipsStackPanel").As<ILWFrame>()->GetRect(&card);
  EXPECT_EQ(window.bottom - window.top, card.bottom - card.top);
  EXPECT_EQ(window.top, 150) << "still under the anchor";
}

// Takes the path a user takes: a row in a message list, the pointer on its head, the delay, the
// fetch, then the tip.
TEST_F(TipsTest, ThePointerRestingOnARowsHeadOpensTheSendersCardAndLeavingTheHeadClosesIt) {
  auto site = com::Make<items_test::ListSite>();
  site->Open(world_, 360, 400);
  auto mgr = world_.Create<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
  ASSERT_TRUE(mgr);
  mgr->SetItemHost(site.get());
  int above = 0;
  std::set<UINT64> ids;
  ASSERT_EQ(mgr->UpdateItems(kUpdatingTop,
                             items_test::List({items_test::Msg(5, 500, kKate, u"Kate", {{kRunPlain, u"hello"}})}).get(),
                             0, 99, &above, &ids),
            S_OK);
  site->Sort();
  ui::Idle();
  // Finds the row by 500, the number the message above was made with, after Sort and the idle pass
  // have placed it.
  auto row = items_test::RowAt<ISkribMsgItemCtrl>(*site, 500);
  ASSERT_TRUE(row);
  ComPtr<IMsgItemModule> head;
  ASSERT_EQ(QueryAs<IMsgItemModuleOwner>(row.get())->QueryModule(kModHead, head.Put()), S_OK);
  RECT h{};
  head->GetRect(&h);
  ASSERT_TRUE(ui::Hover(row.get(), QPoint((h.left + h.right) / 2, (h.top + h.bottom) / 2)));
  // Nothing shows at the moment of the hover. The card needs the delay to pass, which the clock
  // does next, and then the profile from the server.
  EXPECT_FALSE(Tip());
  world_.Advance(std::chrono::milliseconds(200));
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() != nullptr; }));
  EXPECT_EQ(ui::ShownText(ui::Find(Tip().get(), u"NickName").get()), u"Kate");
  RECT row_rect{}, tip{};
  QueryAs<ILWFrame>(row.get())->GetRect(&row_rect);
  Tip()->GetWindowRect(&tip);
  // The head's rectangle is relative to its row, so the row's top on the screen is added to
  // compare it with the window.
  EXPECT_EQ(tip.top, row_rect.top + h.bottom) << "under the head";
  EXPECT_FALSE(ui::Screenshot(Tip().get(), "skrib_row_head_tip").isEmpty());

  // Off the head and not onto the card: it closes once the host looks again.
  ASSERT_TRUE(ui::Hover(row.get(), QPoint(h.right + 150, h.top + 2)));
  world_.Advance(std::chrono::milliseconds(400));
  EXPECT_FALSE(Tip());
  // Taken down in reverse: the rows go first, then the manager lets go of its host, and the site
  // closes last.
  mgr->ReleaseAllItems();
  mgr->SetItemHost(nullptr);
  site->Close();
}

}  // namespace
