// The drop-down under a search box, driven with real keys in a real window over
// the real host and server.

#include "ui/search/api/smart_list_new_mgr.h"

#include <gtest/gtest.h>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/search_box.h"
#include "platform/lw/api/text.h"
#include "server/store/database.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/driver.h"
#include "ui/search/api/smart_items.h"
#include "ui/shell/api/page_types.h"

namespace {

using namespace std::chrono_literals;

// Types into a real search box and checks what the drop-down attached to it shows, highlights,
// chooses and hides. A text travels from the box's edit through the user search and the host's
// account records to the entries; tests delay or silence either step to catch the states between.
// Choices come back by two ways: BoxEars hears the searches that typed entries start, PageEars the
// pages that user rows open. Time moves by the test world's clock, so waits such as the 50 ms hide
// are checked to the millisecond. Typing adds to what the box holds, so a test that types a fresh
// text clears the box first.
constexpr uint16_t kMicroblog = 0x165, kUserSearch = 0xf712, kHostUsers = 0x0F10, kHostAccounts = 0x0002;

// Hears pages only while it lives, so a test makes one just before the step that should open a
// page.
class PageEars final : public com::Object<ISkribPageEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL, IMVData*) override {
    opened.push_back({static_cast<DWORD>(page), key});
    return S_OK;
  }
  std::vector<std::pair<DWORD, UINT64>> opened;

 private:
  Subscription sub_ = Listen<ISkribPageEvt>(this);
};

struct BoxEars {
  // The kind starts at -1, so a search that brings no record is still counted and can be told from
  // the kinds 1 to 4.
  void OnSearch(IMVData* record) {
    INT type = -1;
    if (record) record->Get(SmartItemKey::kSearchType, &type);
    searches.push_back(type);
  }
  std::vector<INT> searches;  // -1: no record
  CControlEventSink<BoxEars> events{this};
};

// Gives a test ten accounts whose names begin alike, a window with the search box and a second
// edit, and a drop-down attached to the box.
class SmartListNewMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto add = world_.server().db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    for (int i = 1; i <= 10; ++i) {
      // The uin, the id and the nick share one number, but only the id is padded: 2 gives 30002,
      // rainy02 and "Rainy 2", shown later as "Rainy 2(@rainy02)".
      add.Bind(1, 30000 + i);
      add.Bind(2, QStringLiteral("rainy%1").arg(i, 2, 10, QChar(u'0')));
      add.Bind(3, QStringLiteral("Rainy %1").arg(i));
      add.Step();
      // The statement is prepared once and must be reset before it can take the next account's
      // values.
      add.Reset();
    }
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{100, 100, 460, 260}, kWindowNormal), S_OK);
    box_ = Util::LW::Create<ILWSearchBox>();
    ASSERT_EQ(box_->OnCreate(nullptr, nullptr), S_OK);
    box_->SetAnchor(u"TOPLEFT");
    box_->SetWindowPos(20, 20, 300, 48);
    window_->AddChild(box_.get());
    // Somewhere else in the same window for the focus to go.
    other_ = Util::LW::Create<ILWEdit>();
    other_->SetAnchor(u"TOPLEFT");
    other_->SetWindowPos(20, 100, 300, 126);
    window_->AddChild(other_.get());
    window_->ShowWindow(kShowNormal);
    drop_ = Util::Core::CreateObject<ISkribSmartListNewMgr>();
    ASSERT_TRUE(drop_);
    ASSERT_EQ(drop_->OnCreate(nullptr, nullptr), S_OK);
    ASSERT_EQ(drop_->Attach(box_.get()), S_OK);
    ASSERT_TRUE(ears_.events.Connect(box_.get(), kSearchBoxSearch, &BoxEars::OnSearch));
  }
  void TearDown() override {
    // The drop-down goes first, while the box it is attached to and the box's window are still
    // there.
    drop_->Destroy();
    window_->CloseWindow(FALSE);
  }

  // Keys and focus belong to the edit inside the box, so tests type into this element and not into
  // the box itself.
  ComPtr<ILWElement> Edit() { return ui::Find(box_.get(), kSearchBoxEditName); }
  bool Shown() {
    BOOL visible = FALSE;
    drop_->IsWindowVisible(&visible);
    return visible != FALSE;
  }
  // False when the typing fails or the drop-down never shows. A drop-down still open from an
  // earlier text would satisfy the wait at once, which is another reason to clear the box first.
  bool TypeAndWaitShown(const QString& text) {
    if (!ui::Type(Edit().get(), text)) return false;
    return world_.RunUntil([&] { return Shown(); });
  }
  // What the drop-down shows, top to bottom, one text an entry.
  std::vector<std::u16string> ShownEntries() {
    std::vector<std::u16string> out;
    auto container = ui::Find(drop_.get(), u"Container");
    DWORD n = 0;
    QueryAs<ILWFrame>(container.get())->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      QueryAs<ILWFrame>(container.get())->GetChildAt(i, child.Put());
      // The container may hold children that are no entries, and user rows without a user stay in
      // it hidden; both are passed over.
      if (!child.As<IMVSmartItemCtrl>() || !ui::IsShown(child.get())) continue;
      // Entries do not share one name for their text element, so the second name is tried when the
      // first is not found.
      auto text = ui::Find(child.get(), u"NickNameStaEx");
      if (!text) text = ui::Find(child.get(), u"IdSta");
      out.push_back(ui::ShownText(text.get()));
    }
    return out;
  }
  // Finds an entry by its text whether or not it is shown, and gives null when none has it.
  // Callers use the result unchecked, so they ask for entries the current text is known to bring.
  ComPtr<IMVSmartItemCtrl> Entry(std::u16string_view shown_text) {
    auto container = ui::Find(drop_.get(), u"Container");
    DWORD n = 0;
    QueryAs<ILWFrame>(container.get())->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      QueryAs<ILWFrame>(container.get())->GetChildAt(i, child.Put());
      if (ui::FindByText(child.get(), shown_text)) return child.As<IMVSmartItemCtrl>();
    }
    return nullptr;
  }
  // Returns void because ASSERT_TRUE needs that; a failure here leaves this helper but not the
  // test that called it. The click brings the focus back to the edit, so that the two keys reach
  // it.
  void ClearBox() {
    ASSERT_TRUE(ui::Click(Edit().get()));
    ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Backspace));
  }

  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
  ComPtr<ILWSearchBox> box_;
  ComPtr<ILWEdit> other_;
  ComPtr<ISkribSmartListNewMgr> drop_;
  BoxEars ears_;
  ComPtr<support::CReportLog> reports_ = com::Make<support::CReportLog>();
};

TEST_F(SmartListNewMgrTest, TenMatchesShowFourTypedEntriesAndTheFirstThreeUsersWithoutTakingTheFocus) {
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));
  EXPECT_EQ(ShownEntries(), (std::vector<std::u16string>{u"Search people", u"Rainy 1(@rainy01)", u"Rainy 2(@rainy02)",
                                                         u"Rainy 3(@rainy03)", u"Search broadcasts", u"Search topics",
                                                         u"Search tag \"rainy\""}));
  RECT r{}, box{};
  drop_->GetWindowRect(&r);
  box_->GetRect(&box);
  // The box's rectangle is in screen coordinates like the window's, so the two compare directly;
  // the drop-down overlaps the box's bottom edge by 3.
  EXPECT_EQ(r.bottom - r.top, 190);
  EXPECT_EQ(r.top, box.bottom - 3);
  EXPECT_EQ(r.left, box.left);
  EXPECT_EQ(r.right, box.right);
  BOOL focus = FALSE;
  QueryAs<ILWControl>(Edit().get())->HasFocus(&focus);
  ComPtr<ILWElement> focused_there;
  drop_->GetFocusElement(focused_there.Put());
  // The edit has to keep the focus while the drop-down is open, since the arrow keys and Enter
  // reach the drop-down through it.
  EXPECT_TRUE(focus);
  EXPECT_FALSE(focused_there);
  ui::Hover(Entry(u"Search topics").get());
  EXPECT_FALSE(ui::Screenshot(drop_.get(), "search_dropdown_open").isEmpty());
  EXPECT_FALSE(ui::Screenshot(window_.get(), "search_dropdown_box").isEmpty());

  // Deleting the text hides it at once; a text nobody matches keeps it shut.
  ClearBox();
  // No time is advanced before this check, so the hide cannot depend on a timer or an answer.
  EXPECT_FALSE(Shown());
  ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("qqqq")));
  world_.Advance(2000ms);
  EXPECT_FALSE(Shown());
}

TEST_F(SmartListNewMgrTest, KeysWalkTheEntriesEnterChoosesAndAUserRowOpensTheGuestPage) {
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));
  // With nothing selected, Up goes round to the last entry, the tag search.
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Up));
  BOOL selected = FALSE;
  Entry(u"Search tag \"rainy\"")->GetSelected(&selected);
  EXPECT_TRUE(selected);
  std::u16string text;
  box_->GetText(&text);
  EXPECT_EQ(text, u"rainy");  // the arrow went to the drop-down, not to the edit
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Return));
  EXPECT_EQ(reports_->Count(u"0x8002189"), 1);
  EXPECT_EQ(ears_.searches, (std::vector<INT>{4}));
  EXPECT_FALSE(Shown());

  // Down from nothing is the person entry; the hidden user rows are skipped on the way.
  ClearBox();
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy10")));
  // Only rainy10 matches, so one user row joins the four typed entries and the other two rows are
  // hidden.
  EXPECT_EQ(ShownEntries().size(), 5u);
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Down));
  Entry(u"Search people")->GetSelected(&selected);
  EXPECT_TRUE(selected);
  // The first Down reaches the single user row, the second passes both hidden rows and lands on
  // the broadcasts entry.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Down));
  Entry(u"Search broadcasts")->GetSelected(&selected);
  EXPECT_TRUE(selected);
  ClearBox();
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));

  auto pages = com::Make<PageEars>();
  ASSERT_TRUE(ui::Click(Entry(u"Rainy 2(@rainy02)").get()));
  ASSERT_FALSE(pages->opened.empty());
  // The key of the opened page is the uin of the account, 30002 for the second one.
  EXPECT_EQ(pages->opened.back(), (std::pair<DWORD, UINT64>{4, 30002}));
  EXPECT_EQ(reports_->Count(u"0x800218a"), 1);
  EXPECT_FALSE(Shown());
}

// A click on a typed entry's words searches that kind, as a click beside them does.
TEST_F(SmartListNewMgrTest, AClickOnATypedEntrysWordsSearchesItsKindWithItsReport) {
  // The kinds do not follow the order on the screen: broadcasts stand above topics but are kind 3,
  // topics kind 2.
  const struct {
    const char16_t* entry;
    INT kind;
    const char16_t* report;
  } cases[] = {
      {u"Search people", 1, u"0x8002186"},
      {u"Search broadcasts", 3, u"0x8002187"},
      {u"Search topics", 2, u"0x8002188"},
      {u"Search tag \"rainy\"", 4, u"0x8002189"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.entry).toStdString());
    ClearBox();
    // The searches are emptied for each round, while the report log keeps counting; a count of 1
    // still holds because no two cases share a report.
    ears_.searches.clear();
    ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));
    ASSERT_TRUE(ui::Click(ui::Find(Entry(c.entry).get(), u"NickNameStaEx").get()));
    EXPECT_EQ(ears_.searches, (std::vector<INT>{c.kind}));
    EXPECT_EQ(reports_->Count(c.report), 1);
    EXPECT_FALSE(Shown());
  }
}

// The pointer takes the highlight from the arrow keys: one entry is lit at a time, and
// Enter chooses the one under the pointer.
TEST_F(SmartListNewMgrTest, TheEntryUnderThePointerIsTheOneLitAndTheOneEnterChooses) {
  // Goes through the shown entries and looks each up again by its text, so it relies on the texts
  // being distinct.
  auto lit = [&] {
    std::vector<std::u16string> out;
    for (const std::u16string& text : ShownEntries()) {
      BOOL selected = FALSE;
      Entry(text)->GetSelected(&selected);
      if (selected) out.push_back(text);
    }
    return out;
  };
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Down));
  ASSERT_TRUE(ui::Hover(Entry(u"Search topics").get()));
  EXPECT_EQ(lit(), (std::vector<std::u16string>{u"Search topics"}));
  // Down goes on from the entry the pointer lit, topics to tag, and not from "Search people",
  // where the keys had stopped.
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Down));
  EXPECT_EQ(lit(), (std::vector<std::u16string>{u"Search tag \"rainy\""}));

  // From the last entry Down goes round to the first.
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Down));
  EXPECT_EQ(lit(), (std::vector<std::u16string>{u"Search people"}));
  ASSERT_TRUE(ui::Hover(Entry(u"Rainy 2(@rainy02)").get()));
  EXPECT_EQ(lit(), (std::vector<std::u16string>{u"Rainy 2(@rainy02)"}));
  auto pages = com::Make<PageEars>();
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Return));
  // Enter on a user row opens that user's page and must not start a search as well.
  EXPECT_TRUE(ears_.searches.empty());
  ASSERT_FALSE(pages->opened.empty());
  EXPECT_EQ(pages->opened.back(), (std::pair<DWORD, UINT64>{4, 30002}));
}

// Answers that belong to a text no longer in the box, or that come after a search
// was started, open nothing.
TEST_F(SmartListNewMgrTest, LateAnswersShowNothing) {
  struct Case {
    const char* name;
    std::function<void()> after_typing;
  } cases[] = {
      {"text deleted", [&] { ClearBox(); }},
      {"text changed to one nobody matches", [&] { ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("qq"))); }},
      {"search started with Enter", [&] { ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Return)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBox();
    // Holds back the answer to the user search, so that after_typing runs while it is still under
    // way; the second advanced afterwards gives it time to arrive.
    world_.server().controls().Add({kMicroblog, kUserSearch, server::ControlAction::kDelay, 300, 1});
    ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("rainy")));
    c.after_typing();
    world_.Advance(1000ms);
    EXPECT_FALSE(Shown());
  }
  // Enter while the users' records are under way: they come and hide instead of showing.
  ClearBox();
  // Here the search itself is answered and the account records are held back, which tests the
  // later of the two steps.
  world_.server().controls().Add({kHostUsers, kHostAccounts, server::ControlAction::kDelay, 300, 1});
  // The text passes through "rainx" and "rain" before it ends as "rainy".
  ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("rainx")));
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Backspace));
  ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("y")));
  // Time for the search to be answered and the records to be asked for, but too little for the
  // delayed records to come.
  world_.Advance(100ms);
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Return));
  world_.Advance(1000ms);
  EXPECT_FALSE(Shown());
}

// A click outside hides it at once; the focus moving on (a key, the page) after 50 ms.
TEST_F(SmartListNewMgrTest, FocusLeavingTheEditHidesItFiftyMillisecondsLater) {
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));
  ASSERT_TRUE(ui::Click(other_.get()));
  ui::Idle();
  EXPECT_FALSE(Shown());
  ClearBox();
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));
  // Moves the focus without a click, so the delayed hide is the one at work: still shown after 49
  // ms, gone with the fiftieth.
  other_->SetFocus();
  world_.Advance(49ms);
  EXPECT_TRUE(Shown());
  world_.Advance(1ms);
  EXPECT_FALSE(Shown());
}

// It floats under the box: when the box's window moves it hides, and the next text
// places it under the box where the box is now.
TEST_F(SmartListNewMgrTest, MovingTheBoxsWindowHidesItAndTheNextTextPlacesItUnderTheBox) {
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));
  RECT was{}, box_was{};
  window_->GetWindowRect(&was);
  box_->GetRect(&box_was);
  // Both sides shift by the same amount, so the window moves without changing its size.
  window_->MoveWindow(RECT{was.left + 120, was.top + 40, was.right + 120, was.bottom + 40});
  ui::Idle();
  EXPECT_FALSE(Shown());
  ClearBox();
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));
  RECT r{}, box{};
  drop_->GetWindowRect(&r);
  box_->GetRect(&box);
  EXPECT_EQ(r.top, box.bottom - 3);
  EXPECT_EQ(r.left, box.left);
  // Makes sure the box's own rectangle followed the window; otherwise the two checks above could
  // agree on the old place.
  EXPECT_EQ(box.left, box_was.left + 120);
}

// The second time the users are all held: the rows come at once, with the host's
// record command silent.
TEST_F(SmartListNewMgrTest, UsersTheHostHoldsShowWithoutAnotherRecordRequest) {
  // The first showing leaves the three users' records with the host.
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));
  ClearBox();
  // From here a request for records gets no answer, so user rows can only come from what the host
  // already holds.
  world_.server().controls().Add({kHostUsers, kHostAccounts, server::ControlAction::kSilent, 0, 0});
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainy")));
  EXPECT_EQ(ShownEntries().size(), 7u);
}

TEST_F(SmartListNewMgrTest, TextsChangedWhileTrackingIsSuspendedAreNotFollowed) {
  box_->SuspendTracking();
  ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("rainy")));
  world_.Advance(1000ms);
  EXPECT_FALSE(Shown());
  box_->ResumeTracking();
  // The box still holds "rainy" from the suspended time, so this makes "rainy0", which matches
  // rainy01 to rainy09. It shows that tracking works again and that the earlier text was kept.
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("0")));
  EXPECT_EQ(drop_->Attach(nullptr), E_INVALIDARG);
}

// Names from the server are text, never markup; a long or broken typed text is
// searched as the box keeps it.
TEST_F(SmartListNewMgrTest, MarkupInANameShowsAsItStandsAndBadTextStaysHarmless) {
  // The id really contains the five characters "&amp;" and the nick real angle brackets, so any
  // decoding or styling on the way would change the text compared below.
  ASSERT_TRUE(world_.server().db().Exec(
      "INSERT INTO accounts (uin, account_id, nick) VALUES (30100, 'rainz&amp;', '<b>Rainz</b>')"));
  ASSERT_TRUE(TypeAndWaitShown(QStringLiteral("rainz")));
  // Index 1 is the first user row, right after "Search people".
  EXPECT_EQ(ShownEntries()[1], u"<b>Rainz</b>(@rainz&amp;)");
  ClearBox();
  // An overlong text that ends in a control character and half of a surrogate pair, set directly
  // because keys could not type it.
  box_->SetText(std::u16string(2000, u'r') + u"\x01" + char16_t(0xD800));
  world_.Advance(1000ms);
  EXPECT_FALSE(Shown());
  std::u16string text;
  box_->GetText(&text);
  // The box cuts the text to its limit, so what is searched is never the full 2002 units.
  EXPECT_EQ(text.size(), kSearchBoxMaxText);
}

}  // namespace
