// Pages of the microblog tab opened through the banner and the yellow bar, over
// page classes that the test gives the host: the history that the return button
// walks back, a user who is offline, and the new-followers prompt.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/push_notify_evt.h"
#include "platform/services/user_record_service.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/page_update.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// SetUp registers TestPage under this id, and the page manager asks the host for the same id when
// it needs a guest page.
constexpr GUID kGuestPageId = "939E31E4-F395-482E-91A6-546AAD3C1BA2"_guid;
constexpr DWORD kUserA = 10002, kUserB = 10003, kUserC = 10004;

// The guest page as the page manager makes it: by its creation id.
struct ITestGuestPage : ILWControl {
  using Parent = ILWControl;
  // Using the creation id as the interface id lets the new page answer a query for the very id it
  // was created by.
  static constexpr GUID kIid = kGuestPageId;

 protected:
  ~ITestGuestPage() = default;
};

// A page that shows which user it is for, and notes when it closes.
class TestPage final : public lw::CLWControlImpl<ITestGuestPage, ISkribPageCtrl> {
 public:
  // The list belongs to the fixture and is only pointed to, so it has to outlive every page made
  // with it.
  explicit TestPage(std::vector<UINT64>* closed) : closed_(closed) {}
  // The text control is made here, and SetPageKey writes to it, so a page has to be created before
  // it is given its key. The page then adds itself to the parent, filling it.
  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    auto self = QueryAs<ILWFrame>(Identity());
    self->SetAnchor(u"FILL");
    text_ = Util::LW::Create<ILWStatic>();
    text_->SetText(u"a page of the test");
    QueryAs<ILWFrame>(text_.get())->SetAnchor(u"TOPLEFT,RIGHT");
    self->AddChild(QueryAs<ILWElement>(text_.get()).get());
    return QueryAs<ILWFrame>(parent)->AddChild(QueryAs<ILWElement>(Identity()).get());
  }
  // The key is noted before the control closes, so closed_ lists the pages in the order in which
  // they were closed.
  HRESULT Close() override {
    closed_->push_back(key_);
    return inner()->Close();
  }
  HRESULT GetPageType(ESKPAGE_TYPE* out) override {
    *out = type_;
    return S_OK;
  }
  HRESULT SetPageType(ESKPAGE_TYPE type) override {
    type_ = type;
    return S_OK;
  }
  HRESULT GetPageKey(UINT64* out) override {
    *out = key_;
    return S_OK;
  }
  HRESULT SetPageKey(UINT64 key) override {
    key_ = key;
    text_->SetText(u"The page of user " + QString::number(key).toStdU16String());
    return S_OK;
  }
  HRESULT GetPageTitle(BSTR* out) override { return CMVBSTR(title_).CopyTo(out); }
  HRESULT SetPageTitle(LPCWSTR title) override {
    // A null title becomes an empty one, since a std::u16string cannot be assigned from a null
    // pointer.
    title_ = title ? title : u"";
    return S_OK;
  }

 private:
  std::vector<UINT64>* closed_;
  ComPtr<ILWStatic> text_;
  ESKPAGE_TYPE type_{};
  UINT64 key_ = 0;
  std::u16string title_;
};

// Records the type and key of each page event it hears and opens nothing itself. The subscription
// is the last member, so the list is already built when events can start to arrive.
class PageEars final : public com::Object<ISkribPageEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL add, IMVData*) override {
    seen.push_back({page, key});
    return S_OK;
  }
  std::vector<std::pair<DWORD, UINT64>> seen;

 private:
  Subscription sub_ = Listen<ISkribPageEvt>(this);
};

class ShellPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // The panel is opened after the host knows that the user is registered, so that the tests
    // begin from the tab of a registered user.
    ASSERT_TRUE(world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    // The class has to be known before a guest page is asked for. QueryInterface gives the caller
    // a reference of its own, so the page lives on when the temporary one from Make goes.
    world_.host().core()->AddHostClass(kGuestPageId, [this](REFIID iid, void** out) {
      return com::Make<TestPage>(&closed_)->QueryInterface(iid, out);
    });
    panel_ = zimo::OpenMainPanel(world_.host());
    ASSERT_TRUE(panel_);
    ASSERT_TRUE(support::ClickMicroblogTab(*panel_));
    Settle();
  }
  // The panel is destroyed here rather than with the members: closed_ is declared after panel_ and
  // would go first, while the pages still point to it.
  void TearDown() override {
    panel_->Close();
    panel_.reset();
    ui::Idle();
  }
  void Settle() {
    world_.Settle();
    ui::Idle();
  }
  // Fires the same event that the rest of the program uses to ask for a page instead of calling
  // the page manager, so whatever listens to it takes part. It carries no initial data; the update
  // test has its own variant that does.
  void Open(DWORD uin) {
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_GUEST, UINT64{uin}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
    Settle();
  }
  SkribPageKey Current() {
    SkribPageKey key;
    world_.Service<ISkribPageMgr>()->GetCurPageKey(&key);
    return key;
  }
  ComPtr<ILWElement> Find(std::u16string_view name) { return ui::Find(panel_->window(), name); }

  support::TestWorld world_;
  std::unique_ptr<zimo::MainWindow> panel_;
  std::vector<UINT64> closed_;
};

// With home at the bottom, opening A and then B gives a history of home, A, B. Each press closes
// the page on top and shows the one below, so the closed list reads B, A, and at home the button
// is disabled.
TEST_F(ShellPagesTest, TheReturnButtonWalksBackThroughTheOpenedPages) {
  Open(kUserA);
  // Read while A is current, because this title becomes the return button's tooltip once B is on
  // top.
  std::u16string expected = ui::ShownText(Find(u"SKTitleSta").get());
  ASSERT_FALSE(expected.empty()) << "the user's nick has come";
  Open(kUserB);
  EXPECT_EQ(Current(), (SkribPageKey{ESKPAGE_GUEST, kUserB}));
  EXPECT_TRUE(ui::FindByText(panel_->window(), u"The page of user 10003"));
  std::u16string tip;
  QueryAs<ILWFrame>(Find(u"SKReturnBtn").get())->GetToolTip(&tip);
  // The tooltip keeps at most ten characters of the title: a title of 14 becomes its first 10 and
  // three dots, while one of exactly 10 stays whole.
  if (expected.size() > 10) expected = expected.substr(0, 10) + u"...";
  EXPECT_EQ(tip, expected) << "the title of the page before";
  ui::Screenshot(panel_->window(), "shell_guest_pages");

  ASSERT_TRUE(ui::Click(Find(u"SKReturnBtn").get()));
  Settle();
  EXPECT_EQ(closed_, std::vector<UINT64>{kUserB});
  EXPECT_EQ(Current(), (SkribPageKey{ESKPAGE_GUEST, kUserA}));
  EXPECT_TRUE(ui::IsShown(ui::FindByText(panel_->window(), u"The page of user 10002").get()));

  ASSERT_TRUE(ui::Click(Find(u"SKReturnBtn").get()));
  Settle();
  EXPECT_EQ(closed_, (std::vector<UINT64>{kUserB, kUserA}));
  BOOL enabled = TRUE;
  QueryAs<ILWFrame>(Find(u"SKReturnBtn").get())->IsEnabled(&enabled);
  EXPECT_FALSE(enabled) << "back at home";
}

// A page opened again while it exists takes the new data through its type's steps: those for any page first, then,
// unless it is the current page, those for a page that is not.
TEST_F(ShellPagesTest, APageOpenedAgainRunsTheStepsOfItsType) {
  std::vector<std::string> ran;
  // Turns a step's call into one line of text: its label, the page's key, "add" if set, and the
  // nMark value if there is data. The list is declared before the steps that write to it, so it
  // outlives them.
  const auto note = [&ran](const char* when) {
    return [&ran, when](ILWElement* page, const PageUpdate& update) {
      UINT64 key = 0;
      QueryAs<ISkribPageCtrl>(page)->GetPageKey(&key);
      ran.push_back(std::string(when) + " " + std::to_string(key) + (update.add ? " add" : "") +
                    (update.init ? " " + std::to_string(update.init->Value(Key<INT>(u"nMark"))) : ""));
    };
  };
  ui::PageUpdateStep always(ESKPAGE_GUEST, PageUpdateWhen::kAlways, note("always"));
  ui::PageUpdateStep later(ESKPAGE_GUEST, PageUpdateWhen::kNotCurrent, note("not current"));
  // Registered for another page type, it would add a "fans" line if steps were run regardless of
  // type; the exact comparison below would then fail.
  ui::PageUpdateStep other(ESKPAGE_FANS, PageUpdateWhen::kAlways, note("fans"));
  Open(kUserA);
  Open(kUserB);
  EXPECT_TRUE(ran.empty()) << "a new page is made, not updated";

  ComPtr<IMVData> init = Util::Data::CreateMVData();
  // The number 7 is a marker: finding it in the recorded lines shows that the data of this very
  // event reached the step.
  init->Set(Key<INT>(u"nMark"), INT{7});
  const auto reopen = [&](DWORD uin) {
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_GUEST, UINT64{uin}, BOOL{TRUE}, init.get());
    Settle();
  };
  reopen(kUserB);
  EXPECT_EQ(ran, (std::vector<std::string>{"always 10003 add 7"})) << "the current page";
  ran.clear();
  reopen(kUserA);
  ASSERT_GE(ran.size(), 2u);
  // A's page exists but lies under B's, so both kinds of step run, in this order. Just the first
  // two entries are compared, which leaves room for further updates as the page comes to the
  // front.
  EXPECT_EQ(std::vector<std::string>(ran.begin(), ran.begin() + 2),
            (std::vector<std::string>{"always 10002 add 7", "not current 10002 add 7"}));
  const size_t seen = ran.size();
  // No page was opened for this user, so there is nothing to update: the call fails, and the
  // unchanged count shows that no step ran on the way.
  EXPECT_EQ(world_.Service<ISkribPageMgr>()->UpdatePage(ESKPAGE_GUEST, kUserC, init.get(), TRUE, FALSE), E_FAIL);
  EXPECT_EQ(ran.size(), seen);
}

TEST_F(ShellPagesTest, NothingOpensWhileTheUserIsOffline) {
  Open(kUserA);
  // From here on the page event, the return button and the home button are each tried, and none
  // may change the current page or close one.
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  Open(kUserC);
  EXPECT_EQ(Current(), (SkribPageKey{ESKPAGE_GUEST, kUserA}));
  ASSERT_TRUE(ui::Click(Find(u"SKReturnBtn").get()));
  ASSERT_TRUE(ui::Click(Find(u"SKHomeBtn").get()));
  Settle();
  EXPECT_TRUE(closed_.empty());
  EXPECT_EQ(Current(), (SkribPageKey{ESKPAGE_GUEST, kUserA}));
  // Puts the status back, so that the teardown runs with the user online again.
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOnline);
}

TEST_F(ShellPagesTest, APageThatCannotBeMadeOpensNothingAndTheCurrentPageStays) {
  Open(kUserA);
  // Pages whose classes come later, and values that name no page.
  for (ESKPAGE_TYPE type : {ESKPAGE_TYPE{2}, ESKPAGE_TYPE{31}, ESKPAGE_TYPE{36}}) {
    Fire(&ISkribPageEvt::UpdateSkribPage, type, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
    Settle();
    EXPECT_EQ(Current(), (SkribPageKey{ESKPAGE_GUEST, kUserA})) << "type " << DWORD{type};
    ComPtr<IUnknown> none;
    EXPECT_EQ(world_.Service<ISkribPageMgr>()->GetPage(type, 0, none.Put()), E_FAIL);
  }
  EXPECT_TRUE(ui::IsShown(ui::FindByText(panel_->window(), u"The page of user 10002").get()));
  ASSERT_TRUE(ui::Click(Find(u"SKReturnBtn").get()));
  Settle();
  // One press leads from A to home. Had a failed attempt been put into the history, this press
  // would have ended somewhere else.
  EXPECT_EQ(Current(), (SkribPageKey{ESKPAGE_HOME, 0})) << "the history holds only the page that opened";
}

// The banner's square button while its page cannot be made: the banner keeps telling of the page shown.
TEST_F(ShellPagesTest, ChoosingAPageThatIsNotThereLeavesTheTitleAndTheReturnButtonAsTheyWere) {
  constexpr GUID kSquarePage = "FDCF2398-510D-40E2-BA7B-3F1C13786783"_guid;
  // A class that refuses creation, with the out pointer cleared as COM asks of a failing call,
  // makes the outcome certain: the button is pressed, the page is requested, and none comes.
  world_.host().core()->AddHostClass(kSquarePage, [](REFIID, void** out) {
    *out = nullptr;
    return REGDB_E_CLASSNOTREG;
  });
  // Gathers the three things the banner shows into one value, so that a single comparison before
  // and after the click covers them all.
  const auto look = [&] {
    auto back = QueryAs<ILWFrame>(Find(u"SKReturnBtn").get());
    BOOL enabled = FALSE;
    back->IsEnabled(&enabled);
    std::u16string tip;
    back->GetToolTip(&tip);
    return std::tuple{ui::ShownText(Find(u"SKTitleSta").get()), enabled, tip};
  };
  // The order counts: the first round runs on the untouched home page, the second opens A on top
  // of it, which leaves home one step back for the final check.
  for (bool at_home : {true, false}) {
    SCOPED_TRACE(at_home ? "at home" : "on a user's page");
    if (!at_home) Open(kUserA);
    const SkribPageKey shown = Current();
    const auto before = look();
    if (at_home) {
      ASSERT_EQ(std::get<0>(before), u"Home");
    }
    ASSERT_TRUE(ui::Click(Find(u"SKSquareBtn").get()));
    Settle();
    EXPECT_EQ(Current(), shown);
    EXPECT_EQ(look(), before) << "the title, whether the return button works, and its tooltip";
    ui::Screenshot(panel_->window(), at_home ? "shell_square_missing_home" : "shell_square_missing_guest");
  }
  ASSERT_TRUE(ui::Click(Find(u"SKReturnBtn").get()));
  Settle();
  EXPECT_EQ(Current(), (SkribPageKey{ESKPAGE_HOME, 0})) << "the history did not take the square";
}

TEST_F(ShellPagesTest, TwoNewFollowersGiveTheCountAndTheLinkOpensTheFollowers) {
  auto pages = com::Make<PageEars>();
  const DWORD self = Util::Contact::GetSelfUin();
  const std::set<DWORD> targets{self};
  // Calls the push sinks in the host directly, with the user as the target and the given actor as
  // the one who follows.
  auto push = [&](DWORD add, DWORD actor) {
    world_.host().core()->extensions().Fire<ISkribPushNotifyEvt>(
        [&](ISkribPushNotifyEvt* sink) { sink->OnNewFansPush(add, 0, actor, &targets); });
    Settle();
  };
  push(1, self);  // the user's own action is no new follower
  EXPECT_FALSE(Find(u"InfoText"));
  push(1, kUserA);
  push(1, kUserB);
  // The prompt is looked for after the clock has moved on. Both pushes share one text, and the
  // count of 2 also confirms that the user's own action was left out, which would have made it 3.
  world_.Advance(2100ms);
  ui::Idle();
  auto text = Find(u"InfoText");
  ASSERT_TRUE(text);
  EXPECT_NE(ui::ShownText(text.get()).find(u"2 people started following you."), std::u16string::npos);
  ui::Screenshot(panel_->window(), "shell_new_fans_tip");

  ASSERT_TRUE(ui::ClickNode(text.get(), u"NewFans"));
  Settle();
  ASSERT_FALSE(pages->seen.empty());
  // The last event is the one the link caused; its key is the user's own number, so the list
  // opened is not that of either follower.
  EXPECT_EQ(pages->seen.back(), (std::pair<DWORD, UINT64>{17, self})) << "the own followers list";
}

}  // namespace

namespace {

// What the banner's title shows needs no more than its slot: the same text in the same look, measured on a static
// that takes its text's size.
bool TitleFits(ILWElement* title) {
  RECT slot{};
  QueryAs<ILWFrame>(title)->GetWindowPos(&slot);
  auto probe = Util::LW::Create<ILWStatic>();
  // The probe is never put into a window, so it needs the title's class to be measured with the
  // same look; single-line text without limits then gives the full width. In a slot from 60 to
  // 220, a need of 160 fits and 161 does not.
  QueryAs<ILWFrame>(probe.get())->SetClass(u"com.mirevo.skrib:BannerTitle");
  probe->SetTextFlags(kTextSingleLine);
  probe->SetText(ui::ShownText(title));
  SIZE need{};
  QueryAs<ILWCalcSize>(probe.get())->CalcSize(lw::kNoLimit, lw::kNoLimit, &need);
  return need.cx <= slot.right - slot.left;
}

// The banner gives its title the room its buttons leave: the own pages' titles show whole in the panel.
TEST_F(ShellPagesTest, TheBannerShowsTheOwnPagesTitlesWhole) {
  const DWORD self = Util::Contact::GetSelfUin();
  // The pages are opened one after another in the same panel, and the title is measured after
  // each. Lambdas that use the user's number capture it by reference, which holds because they run
  // within this test.
  const std::function<void()> opens[] = {
      [] {
        Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_MYBLOCK, UINT64{0}, BOOL{TRUE}, Util::Data::CreateMVData().get());
      },
      [] {
        Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_PRIVATEMSG, UINT64{1}, BOOL{TRUE},
             Util::Data::CreateMVData().get());
      },
      [&] { Util::Skrib::OpenRelationListPage(self, 0, 0); },
      [&] { Util::Skrib::OpenRelationListPage(self, 1, 0); },
      [&] { OpenListArrayPage(self, 0); },
  };
  auto title = Find(u"SKTitleSta");
  ASSERT_TRUE(title);
  for (const auto& open : opens) {
    open();
    Settle();
    EXPECT_TRUE(TitleFits(title.get())) << QString::fromStdU16String(ui::ShownText(title.get())).toStdString();
  }
  EXPECT_FALSE(ui::Screenshot(panel_->window(), "banner_own_lists_title").isEmpty());
}

// A title that holds another user's nick gives way in the nick, so that what the page is stays readable; the whole
// title is the title's tip. In a wider panel it shows whole again, with no tip, over a page as wide as the panel.
TEST_F(ShellPagesTest, ALongTitleCutsTheNickItHoldsAndShowsWholeAsItsTip) {
  constexpr DWORD kMark = kUserA;
  server::Statement rename = world_.server().db().Prepare("UPDATE accounts SET nick = 'Mark Evans' WHERE uin = ?1");
  rename.Bind(1, kMark);
  ASSERT_TRUE(rename.Run());
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(kMark);
  // The rename touched the server's table alone, so the host is told to fetch the account again.
  // The page is opened after the new nick can be read locally, because the title is built from it.
  ASSERT_TRUE(SUCCEEDED(world_.Service<IUserRecordService>()->FetchAccountInfo(uins.get(), nullptr, nullptr, nullptr)));
  ASSERT_TRUE(world_.RunUntil([] {
    CMVStringW nick;
    return UtilSkrib::Account::QueryAccountNick(kMark, nick) && nick == u"Mark Evans";
  }));
  Util::Skrib::OpenRelationListPage(kMark, 1, 0);
  Settle();
  auto title = Find(u"SKTitleSta");
  ASSERT_TRUE(title);
  auto frame = QueryAs<ILWFrame>(title.get());
  const std::u16string whole = u"Mark Evans's followers";
  auto tip = [&] {
    std::u16string text;
    frame->GetToolTip(&text);
    return text;
  };
  const std::u16string shown = ui::ShownText(title.get());
  ASSERT_NE(shown, whole) << "the whole title is wider than the 320 pixel panel's banner leaves it";
  EXPECT_TRUE(shown.starts_with(u"Mark")) << QString::fromStdU16String(shown).toStdString();
  // The cut must fall inside the nick: some of "Mark Evans" stays in front, then the ellipsis,
  // then the untouched ending. How many letters remain is left open, as it depends on the measured
  // text.
  EXPECT_TRUE(shown.ends_with(u"\u2026's followers")) << QString::fromStdU16String(shown).toStdString();
  EXPECT_TRUE(TitleFits(title.get()));
  EXPECT_EQ(tip(), whole);
  EXPECT_FALSE(ui::Screenshot(panel_->window(), "banner_nick_title").isEmpty());

  RECT r{};
  panel_->window()->GetWindowRect(&r);
  // Keeps the position and the height and sets the width to 480, enough for the whole title, so
  // the tip has nothing left to add and becomes empty.
  panel_->window()->MoveWindow(RECT{r.left, r.top, r.left + 480, r.bottom});
  Settle();
  EXPECT_EQ(ui::ShownText(title.get()), whole);
  EXPECT_EQ(tip(), u"");
  // The page under the banner widens with it.
  ComPtr<IUnknown> page;
  world_.Service<ISkribPageMgr>()->GetCurPage(page.Put());
  RECT banner{}, shown_page{};
  QueryAs<ILWFrame>(Find(u"SKBannerCtrl").get())->GetRect(&banner);
  QueryAs<ILWFrame>(page.get())->GetRect(&shown_page);
  // Checked against the fixed number as well as the banner, since two equal widths alone would
  // also pass if neither had grown.
  EXPECT_EQ(shown_page.right - shown_page.left, 480);
  EXPECT_EQ(shown_page.right - shown_page.left, banner.right - banner.left);
}

}  // namespace
