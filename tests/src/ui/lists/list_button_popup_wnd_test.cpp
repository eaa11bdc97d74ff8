// The add-to-lists popup over the real host and server: the signed-in user's lists
// as boxes ticked by membership, changes sent only when the popup closes, the
// answers correcting the boxes, and one popup a user shared through its manager.

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/window.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/lists/api/list_btn_popup.h"
#include "zimo/core/host_core.h"

namespace {

constexpr DWORD kSelf = zimo::kDefaultUin;
constexpr DWORD kKate = 20001;

// Keeps what a list request is answered with. results and records grow together, so the same index
// in both belongs to one reply.
class CReplies final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* data) override {
    results.push_back(result);
    records.emplace_back(data);
    return S_OK;
  }
  std::vector<LONG> results;
  std::vector<ComPtr<IMVData>> records;
};

struct Box {
  std::u16string name;
  bool ticked;
  friend bool operator==(const Box&, const Box&) = default;
};

// The host starts only after the accounts exist, and each test works on kKate's popup. PutMember
// changes the server behind the host's back, while CreateList goes through the host's list
// manager.
class ListPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    for (DWORD uin : {kSelf, kKate}) AddAccount(uin);
    world_.StartHost();
    lists_ = world_.Service<ISkribListMgr>();
    popups_ = world_.Service<IListBtnPopupWndMgr>();
    ASSERT_TRUE(lists_);
    ASSERT_TRUE(popups_);
    // Somewhere else to click, which ends the popup's showing.
    elsewhere_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(elsewhere_->Create(nullptr, RECT{500, 400, 700, 500}, kWindowNormal), S_OK);
    elsewhere_->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    // Drops the popup a test leaves behind, also when a failed ASSERT ended it early. A test that
    // already gave its references back, or never took one, loses nothing by the extra release. The
    // null checks cover a SetUp that stopped halfway, since TearDown still runs then.
    if (popups_) popups_->ReleasePopupRef(kKate);
    if (elsewhere_) elsewhere_->CloseWindow(FALSE);
    ui::Idle();
  }

  // ?2 is bound once and used twice, so id and nick are both the uin in digits; a uin already
  // present is left as it is.
  void AddAccount(DWORD uin) {
    server::Statement s =
        world_.server().db().Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?2)");
    s.Bind(1, uin).Bind(2, QString::number(uin));
    ASSERT_TRUE(s.Run());
  }
  // Waits for the answer and returns the new list's id, or 0 when the request failed or went
  // unanswered, so callers assert on the id.
  UINT64 CreateList(const char16_t* name) {
    auto sink = com::Make<CReplies>();
    EXPECT_EQ(lists_->CreateList(CMVBSTR(name).get(), nullptr, sink.get()), S_OK);
    EXPECT_TRUE(world_.RunUntil([&] { return !sink->results.empty(); }));
    if (sink->results.empty() || sink->results[0] != CALLBACK_RESULT_SUCCEED) return 0;
    return sink->records[0]->Value(ListKey::kListId);
  }
  // Adds the membership on the server alone; the popup can learn of it just by asking.
  void PutMember(UINT64 list, DWORD uin) {
    server::Statement s =
        world_.server().db().Prepare("INSERT INTO list_members (list_id, uin, since) VALUES (?1, ?2, 1000)");
    s.Bind(1, static_cast<int64_t>(list)).Bind(2, uin);
    ASSERT_TRUE(s.Run());
  }
  // Reads the server's table, so true means that a change has arrived there, whatever the boxes
  // show.
  bool IsMember(UINT64 list, DWORD uin) {
    server::Statement s =
        world_.server().db().Prepare("SELECT COUNT(*) FROM list_members WHERE list_id = ?1 AND uin = ?2");
    s.Bind(1, static_cast<int64_t>(list)).Bind(2, uin);
    return s.Step() && s.ColumnInt(0) == 1;
  }

  // Asking for the popup makes one if the user has none, but does not count as a reference: after
  // two AddPopupRef calls and this one, two releases close it.
  ComPtr<ISkribListButtonPopupWnd> Popup() {
    ComPtr<ISkribListButtonPopupWnd> popup;
    EXPECT_EQ(popups_->GetPopupWnd(kKate, popup.Put()), S_OK);
    return popup;
  }
  bool Shown(IUnknown* popup, const char16_t* child) { return ui::IsShown(ui::Find(popup, child).get()); }
  bool Loading(IUnknown* popup) { return Shown(popup, u"LoadingCtrl"); }
  // Whether the loading row is set to show, also while the popup itself is hidden.
  bool LoadingSet(IUnknown* popup) {
    BOOL hidden = TRUE;
    QueryAs<ILWFrame>(ui::Find(popup, u"LoadingCtrl").get())->GetHidden(&hidden);
    return hidden == FALSE;
  }
  // Picks the check buttons out of the panel's children in panel order and passes over other
  // elements. Without a panel n stays 0 and the result is empty.
  std::vector<ComPtr<ILWCheckButton>> Checks(IUnknown* popup) {
    std::vector<ComPtr<ILWCheckButton>> out;
    auto panel = ui::Find(popup, u"ListPanel").As<ILWFrame>();
    DWORD n = 0;
    if (panel) panel->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      panel->GetChildAt(i, child.Put());
      if (auto check = child.As<ILWCheckButton>()) out.push_back(check);
    }
    return out;
  }
  std::vector<Box> Boxes(IUnknown* popup) {
    std::vector<Box> out;
    for (auto& check : Checks(popup)) {
      BOOL on = FALSE;
      check->GetCheck(&on);
      out.push_back(Box{ui::ShownText(check.get()), on != FALSE});
    }
    return out;
  }
  // First box with that text, or null, so the lists of one test need distinct names.
  ComPtr<ILWCheckButton> Check(IUnknown* popup, std::u16string_view name) {
    for (auto& check : Checks(popup)) {
      if (ui::ShownText(check.get()) == name) return check;
    }
    return nullptr;
  }
  // Opens the popup and waits for the membership answer.
  void Open(ISkribListButtonPopupWnd* popup) {
    ASSERT_EQ(popup->ShowAt(120, 100), S_OK);
    // An opening that asks nothing passes at once, as the loading row is not shown.
    ASSERT_TRUE(world_.RunUntil([&] { return !Loading(popup); }));
  }
  void ClickElsewhere() {
    ASSERT_TRUE(ui::Click(elsewhere_.get()));
    ui::Idle();
  }

  support::TestWorld world_{{.start = false}};
  ComPtr<ISkribListMgr> lists_;
  ComPtr<IListBtnPopupWndMgr> popups_;
  ComPtr<ILWWindow> elsewhere_;
};

TEST_F(ListPopupTest, BoxesShowMembershipAndClosingSendsOnlyTheChangedOnes) {
  auto reports = com::Make<support::CReportLog>();
  const UINT64 friends = CreateList(u"Friends"), work = CreateList(u"Work"), cooking = CreateList(u"Cooking");
  ASSERT_TRUE(friends && work && cooking);
  PutMember(friends, kKate);
  PutMember(work, kKate);
  popups_->AddPopupRef(kKate);
  auto popup = Popup();
  ASSERT_TRUE(popup);
  popup->SetReportIds(CMVBSTR(u"0x8001ad4").get(), nullptr);
  Open(popup.get());
  auto boxes = Boxes(popup.get());
  ASSERT_EQ(boxes.size(), 3u);
  // Sorted by name because the order of the boxes is not under test.
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.name < b.name; });
  EXPECT_EQ(boxes, (std::vector<Box>{{u"Cooking", false}, {u"Friends", true}, {u"Work", true}}));
  EXPECT_FALSE(Shown(popup.get(), u"TipsPanel"));
  EXPECT_TRUE(reports->ids.empty()) << "the popup's own ticks are not reported";

  // Friends off, Cooking on, and Work off and on again: reported, not yet sent.
  for (const char16_t* name : {u"Friends", u"Cooking", u"Work", u"Work"}) {
    // Four clicks but two net changes: Work goes off and on again and ends where it began.
    ASSERT_TRUE(ui::Click(Check(popup.get(), name).get())) << QString::fromStdU16String(name).toStdString();
  }
  EXPECT_EQ(reports->ids.size(), 4u);
  EXPECT_FALSE(ui::Screenshot(popup.get(), "skrib_list_button_popup").isEmpty());
  EXPECT_TRUE(IsMember(friends, kKate));
  EXPECT_FALSE(IsMember(cooking, kKate));

  ClickElsewhere();
  BOOL visible = TRUE;
  popup->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);
  ASSERT_TRUE(world_.RunUntil([&] { return !IsMember(friends, kKate) && IsMember(cooking, kKate); }));
  ASSERT_TRUE(world_.RunUntil([&] { return !Loading(popup.get()); }));
  EXPECT_TRUE(IsMember(work, kKate));
  boxes = Boxes(popup.get());
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.name < b.name; });
  EXPECT_EQ(boxes, (std::vector<Box>{{u"Cooking", true}, {u"Friends", false}, {u"Work", true}}));

  // Reopened over the same lists: the boxes and their ticks stay and nothing is asked.
  ASSERT_EQ(popup->ShowAt(120, 100), S_OK);
  // Checked with no event loop run since ShowAt, so even a question just begun would show here.
  EXPECT_FALSE(Loading(popup.get()));
  BOOL on = FALSE;
  Check(popup.get(), u"Cooking")->GetCheck(&on);
  EXPECT_TRUE(on);
  Check(popup.get(), u"Friends")->GetCheck(&on);
  EXPECT_FALSE(on);
  ClickElsewhere();
}

// Escape in the window that has the keys closes the popup as a click elsewhere does, and its ticks go out.
TEST_F(ListPopupTest, EscapeClosesThePopupAndSendsItsTicks) {
  const UINT64 friends = CreateList(u"Friends");
  ASSERT_TRUE(friends);
  popups_->AddPopupRef(kKate);
  auto popup = Popup();
  ASSERT_TRUE(popup);
  Open(popup.get());
  ASSERT_TRUE(ui::Click(Check(popup.get(), u"Friends").get()));
  EXPECT_FALSE(IsMember(friends, kKate));
  // The key goes to the other window, not to the popup, which must notice it all the same.
  ASSERT_TRUE(ui::Key(elsewhere_.get(), Qt::Key_Escape));
  ui::Idle();
  BOOL visible = TRUE;
  popup->IsWindowVisible(&visible);
  EXPECT_FALSE(visible) << "Escape closes it";
  EXPECT_TRUE(world_.RunUntil([&] { return IsMember(friends, kKate); })) << "and the tick is sent";
  // Starts TRUE, so a failed IsClosed call cannot pass for an open window.
  BOOL closed = TRUE;
  elsewhere_->IsClosed(&closed);
  EXPECT_FALSE(closed) << "the window with the keys stays";
}

TEST_F(ListPopupTest, ASecondCloseWhileAnAnswerIsOutSendsAgainAndTheLoadingRowEndsWithTheAnswers) {
  const UINT64 friends = CreateList(u"Friends");
  ASSERT_TRUE(friends);
  popups_->AddPopupRef(kKate);
  auto popup = Popup();
  Open(popup.get());
  constexpr uint16_t kAddMembers = 0x120;
  // Holds back the answer to the add, which leaves time to reopen and close the popup while the
  // first request is still open.
  world_.server().controls().Add({0x165, kAddMembers, server::ControlAction::kDelay, 1500});
  ASSERT_TRUE(ui::Click(Check(popup.get(), u"Friends").get()));
  ClickElsewhere();
  // The popup is hidden by now, so the row's own hidden flag is read; Loading would report what is
  // visible.
  EXPECT_TRUE(LoadingSet(popup.get()));
  // Reopened while the answer is out, the boxes stay as they are; closing again asks again.
  ASSERT_EQ(popup->ShowAt(120, 100), S_OK);
  EXPECT_EQ(Boxes(popup.get()), (std::vector<Box>{{u"Friends", true}}));
  ClickElsewhere();
  // The first close has had no answer, so the tick still counts as unconfirmed and the second
  // close sends it again: two requests for one click.
  ASSERT_TRUE(world_.RunUntil([&] { return world_.server().commands().RequestCount(0x165, kAddMembers) == 2; }));
  ASSERT_TRUE(world_.RunUntil([&] { return IsMember(friends, kKate) && !LoadingSet(popup.get()); }))
      << "the loading row stayed";
  // Both answers are in; the next opening shows the lists again, a new one too.
  world_.Advance(std::chrono::milliseconds(1600));
  // A new list makes the next opening build its boxes afresh; over unchanged lists with known
  // states it would keep the old ones.
  ASSERT_TRUE(CreateList(u"Work"));
  Open(popup.get());
  auto boxes = Boxes(popup.get());
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.name < b.name; });
  EXPECT_EQ(boxes, (std::vector<Box>{{u"Friends", true}, {u"Work", false}}));
  ClickElsewhere();
}

TEST_F(ListPopupTest, AMembershipTheServerNeverConfirmedIsAskedForAgainOnTheNextOpening) {
  const UINT64 friends = CreateList(u"Friends");
  ASSERT_TRUE(friends);
  PutMember(friends, kKate);
  popups_->AddPopupRef(kKate);
  auto popup = Popup();
  constexpr uint16_t kInLists = 0x12a;
  // Counts the membership questions the server received; a refused one counts too, as the first
  // check shows.
  const auto queries = [&] { return world_.server().commands().RequestCount(0x165, kInLists); };
  // Refuses one question: the second opening below gets its answer.
  world_.server().controls().Add({0x165, kInLists, server::ControlAction::kRefuse, 1});
  Open(popup.get());
  EXPECT_EQ(queries(), 1);
  // Unticked although kKate is a member on the server: the popup has no answer to tick from.
  EXPECT_EQ(Boxes(popup.get()), (std::vector<Box>{{u"Friends", false}}));
  // Closing must not take the unticked box for a change. Had a removal gone out here, the next
  // opening would find the box unticked.
  ClickElsewhere();
  Open(popup.get());
  EXPECT_EQ(queries(), 2);
  EXPECT_EQ(Boxes(popup.get()), (std::vector<Box>{{u"Friends", true}}));
  ClickElsewhere();
  // Every state known: the same lists ask nothing.
  Open(popup.get());
  EXPECT_EQ(queries(), 2);
  ClickElsewhere();
}

TEST_F(ListPopupTest, AFullListRefusesWithTheOverflowBoxAndTheBoxGoesBack) {
  const UINT64 full = CreateList(u"Crowd");
  ASSERT_TRUE(full);
  // Fills the list directly in the database with uins 30000 to 30499, clear of kKate's 20001,
  // which would be member 501.
  for (DWORD i = 0; i < 500; ++i) {
    AddAccount(30000 + i);
    PutMember(full, 30000 + i);
  }
  popups_->AddPopupRef(kKate);
  auto popup = Popup();
  Open(popup.get());
  ASSERT_EQ(Boxes(popup.get()), (std::vector<Box>{{u"Crowd", false}}));
  ASSERT_TRUE(ui::Click(Check(popup.get(), u"Crowd").get()));

  std::u16string box_text;
  int boxes_shown = 0;
  // Armed before the closing click, since the message appears once the refusal comes in. Returning
  // false means look again later; returning true, after OK has been pressed, ends the watch.
  ui::LaterUntil([&] {
    auto box = ui::WindowShowing(u"This list is full. Remove someone from it before adding more people.");
    if (!box) return false;
    ++boxes_shown;
    ui::Screenshot(box.get(), "skrib_list_button_popup_full");
    ui::AnswerDialog(u"OK");
    return true;
  });
  ClickElsewhere();
  ASSERT_TRUE(world_.RunUntil([&] { return boxes_shown == 1 && !Loading(popup.get()); }));
  EXPECT_EQ(Boxes(popup.get()), (std::vector<Box>{{u"Crowd", false}}));
  EXPECT_FALSE(IsMember(full, kKate));
}

// The popup reads the lists held since the last fetch; a deleted list in the middle must not hide those after it.
TEST_F(ListPopupTest, AfterAListIsDeletedEveryRemainingListHasItsBox) {
  // Work is created second of three, which puts the deleted list between two that stay.
  const UINT64 friends = CreateList(u"Friends"), work = CreateList(u"Work"), cooking = CreateList(u"Cooking");
  ASSERT_TRUE(friends && work && cooking);
  PutMember(cooking, kKate);
  auto deleted = com::Make<CReplies>();
  ASSERT_EQ(lists_->DeleteList(work, deleted.get()), S_OK);
  // The popup is opened after the deletion is answered, so that Work's absence is settled by then.
  ASSERT_TRUE(world_.RunUntil([&] { return !deleted->results.empty(); }));
  ASSERT_EQ(deleted->results[0], CALLBACK_RESULT_SUCCEED);
  popups_->AddPopupRef(kKate);
  auto popup = Popup();
  ASSERT_TRUE(popup);
  Open(popup.get());
  auto boxes = Boxes(popup.get());
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.name < b.name; });
  EXPECT_EQ(boxes, (std::vector<Box>{{u"Cooking", true}, {u"Friends", false}}));
  EXPECT_FALSE(ui::Screenshot(popup.get(), "skrib_list_button_popup_after_delete").isEmpty());
  ClickElsewhere();
}

TEST_F(ListPopupTest, NewListOpensTheCreateWindowAndTheTicksMadeBeforeStillGoOut) {
  const UINT64 friends = CreateList(u"Friends");
  ASSERT_TRUE(friends);
  popups_->AddPopupRef(kKate);
  auto popup = Popup();
  ASSERT_TRUE(popup);
  popup->SetReportIds(nullptr, CMVBSTR(u"0x8001ad5").get());
  Open(popup.get());
  ASSERT_TRUE(ui::Click(Check(popup.get(), u"Friends").get()));
  // Made after the tick was clicked, so the log holds the report of CreateBtn and nothing from the
  // box.
  auto reports = com::Make<support::CReportLog>();
  ASSERT_TRUE(ui::Click(ui::Find(popup.get(), u"CreateBtn").get()));
  ui::Idle();
  EXPECT_EQ(reports->ids, std::vector<std::u16string>{u"0x8001ad5"});
  BOOL visible = TRUE;
  popup->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);
  auto created = ui::WindowWith(u"Field_ListName");
  EXPECT_TRUE(created) << "a create window opened";
  EXPECT_TRUE(world_.RunUntil([&] { return IsMember(friends, kKate); })) << "the tick is not lost";
  // Closed here because TearDown knows nothing of this window.
  if (created) created->CloseWindow(FALSE);
}

TEST_F(ListPopupTest, NearTheScreensCornerThePopupOpensLeftOfAndAboveTheAnchor) {
  // One screen, 1280 by 800, whose second rectangle ends at 770; it takes the place of the real
  // screens until the test ends.
  const Util::LW::ScopedScreens screens({{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 770}}});
  auto popup = Popup();
  ASSERT_TRUE(popup);
  ASSERT_EQ(popup->ShowAt(1135, 578), S_OK);
  RECT r{};
  popup->GetWindowRect(&r);
  // From 1135 there are 145 pixels to the right edge, too few for the popup, so it flips: its
  // right edge lands 12 left of the anchor, at 1123.
  EXPECT_EQ(r.left, 1135 - (r.right - r.left) - 12);
  // Likewise 192 pixels remain below 578 down to 770, and the popup's bottom edge ends up 13 above
  // the anchor, at 565.
  EXPECT_EQ(r.top, 578 - (r.bottom - r.top) - 13);
  ClickElsewhere();
}

TEST_F(ListPopupTest, WithoutListsTheTipShowsAndThePopupIsSharedUntilItsLastReference) {
  EXPECT_EQ(popups_->GetPopupWnd(0, ComPtr<ISkribListButtonPopupWnd>().Put()), E_FAIL) << "nobody's popup";
  popups_->AddPopupRef(kKate);
  popups_->AddPopupRef(kKate);
  auto popup = Popup();
  ASSERT_TRUE(popup);
  Open(popup.get());
  EXPECT_TRUE(Shown(popup.get(), u"TipsPanel")) << "the server holds no list of the user";
  EXPECT_EQ(world_.server().commands().RequestCount(0x165, 0x12a), 0) << "no lists, no membership question";
  EXPECT_FALSE(ui::Screenshot(popup.get(), "skrib_list_button_popup_empty").isEmpty());
  ClickElsewhere();

  popups_->ReleasePopupRef(kKate);
  EXPECT_EQ(Popup().get(), popup.get()) << "one reference is left";
  popups_->ReleasePopupRef(kKate);
  BOOL closed = FALSE;
  popup->IsClosed(&closed);
  EXPECT_TRUE(closed);
  auto fresh = Popup();
  // popup still holds the closed window, so a new one cannot reuse its address and the comparison
  // is meaningful.
  EXPECT_NE(fresh.get(), popup.get());
  // A release without a count still drops the popup.
  popups_->ReleasePopupRef(kKate);
  fresh->IsClosed(&closed);
  EXPECT_TRUE(closed);
}

// Opened before the user's own lists were loaded, the popup loads them: the loading row stands until their names
// are in, and only an answer with no list shows the no-list tip; a failed load says so and the next opening asks again.
TEST_F(ListPopupTest, OpenedBeforeTheOwnListsCameThePopupLoadsThemAndAFailedLoadSaysSo) {
  constexpr uint16_t kCreatedLists = 0x127;
  // Both ids exceed 32 bits: kWalks is 4294969297, which would become 2001 if cut to a DWORD
  // somewhere and match no list.
  constexpr UINT64 kWalks = (UINT64{1} << 32) + 2001, kBooks = (UINT64{1} << 32) + 2002;
  server::Statement add =
      world_.server().db().Prepare("INSERT INTO named_lists (id, creator_uin, name) VALUES (?1, ?2, ?3)");
  // Inserted directly and not with CreateList, since the host must not hold the lists when the
  // popup opens.
  for (auto [id, name] : {std::pair{kWalks, "Walks"}, std::pair{kBooks, "Books"}}) {
    add.Reset();
    add.Bind(1, static_cast<int64_t>(id)).Bind(2, kSelf).Bind(3, QString(name));
    ASSERT_TRUE(add.Run());
  }
  PutMember(kBooks, kKate);
  popups_->AddPopupRef(kKate);
  auto popup = Popup();
  ASSERT_TRUE(popup);

  // One refusal, used up by the first opening. The request after it meets the delay set below
  // instead.
  world_.server().controls().Add({0x165, kCreatedLists, server::ControlAction::kRefuse, 1});
  ASSERT_EQ(popup->ShowAt(120, 100), S_OK);
  EXPECT_TRUE(Loading(popup.get())) << "the lists are on their way";
  EXPECT_FALSE(Shown(popup.get(), u"TipsPanel"));
  ASSERT_TRUE(world_.RunUntil([&] { return !Loading(popup.get()); }));
  EXPECT_TRUE(Shown(popup.get(), u"ErrorTipsPanel")) << "the refused load says so";
  EXPECT_FALSE(Shown(popup.get(), u"TipsPanel")) << "and does not claim there are no lists";
  EXPECT_TRUE(Boxes(popup.get()).empty());
  EXPECT_FALSE(ui::Screenshot(popup.get(), "skrib_list_button_popup_failed").isEmpty());
  ClickElsewhere();

  // The delay keeps the loading row up long enough to check it and take the screenshot before the
  // names arrive.
  world_.server().controls().Add({0x165, kCreatedLists, server::ControlAction::kDelay, 300});
  ASSERT_EQ(popup->ShowAt(120, 100), S_OK);
  EXPECT_TRUE(Loading(popup.get())) << "opened again, it asks again";
  EXPECT_FALSE(Shown(popup.get(), u"TipsPanel"));
  EXPECT_FALSE(Shown(popup.get(), u"ErrorTipsPanel"));
  EXPECT_FALSE(ui::Screenshot(popup.get(), "skrib_list_button_popup_loading").isEmpty());
  // The boxes come with the lists, and the loading row stands again for the membership question.
  ASSERT_TRUE(world_.RunUntil([&] { return !Loading(popup.get()) && !Boxes(popup.get()).empty(); }));
  auto boxes = Boxes(popup.get());
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.name < b.name; });
  // The tick on Books shows that the membership question was answered as well: kKate was put in
  // that list alone.
  EXPECT_EQ(boxes, (std::vector<Box>{{u"Books", true}, {u"Walks", false}})) << "named and ticked by membership";
  EXPECT_FALSE(Shown(popup.get(), u"TipsPanel"));
  EXPECT_FALSE(Shown(popup.get(), u"ErrorTipsPanel"));
  EXPECT_FALSE(ui::Screenshot(popup.get(), "skrib_list_button_popup_loaded").isEmpty());
  ClickElsewhere();
}

}  // namespace
