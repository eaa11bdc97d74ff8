// The message page base inside a page of its own, in a real window: row order,
// the end-of-list prompt, older messages at the end of the list, work put off
// while hidden, keys, deletions and the jump to the top.

#include "ui/base/api/msg_page_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "src/ui/items/fake_msg_rows.h"
#include "src/ui/items/ordered_item_site.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/msg_page_evt.h"
#include "ui/base/api/business_area_item_ctrl.h"
#include "ui/base/api/page_msg_search_ctrl.h"
#include "ui/base/api/scroll_to_top_animator.h"
#include "ui/items/api/fail_prompt.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/shell/api/shell_evt.h"
#include "zimo/core/host_core.h"

namespace {

// A page of type 1 over the base that notes what the base asks of it.
class CTestPage final : public CMsgPageWrapper<ILWControl, ISkribMsgPageCallback> {
 public:
  using Base = CMsgPageWrapper<ILWControl, ISkribMsgPageCallback>;
  CTestPage() : Base(kMsgPageBaseKind) {}

  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = type;
    return S_OK;
  }
  // The overrides that go through Note share one list, so a test can check the order of different
  // requests as well as their number.
  HRESULT LoadHistoryMsg() override { return Note(u"history"); }
  HRESULT Refresh() override { return Note(u"refresh"); }
  HRESULT LoadMoreMsg() override { return Note(u"more"); }
  HRESULT UpdateFaultMsg(UINT64 id) override {
    gap_ids.push_back(id);
    return Note(u"gap");
  }
  HRESULT OpenMoreWebPage() override { return Note(u"web"); }
  HRESULT OnFailPromptClick(IMVData*) override { return Note(u"fail"); }
  // The number of removed rows goes to its own list and not to calls, so deletions don't disturb
  // the comparisons of calls.
  HRESULT CheckEmptyState(DWORD removed) override {
    deleted.push_back(removed);
    return S_OK;
  }
  HRESULT ManualUpdate(BOOL, BOOL) override { return E_NOTIMPL; }
  HRESULT UpdatePage(DWORD, IMVArray*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT MarkReadAndRefresh() override { return Note(u"to-top"); }
  // Writes without a null check, so the caller must pass a valid pointer.
  HRESULT IsAllLoaded(BOOL* out) override {
    *out = all_loaded;
    return S_OK;
  }
  HRESULT GetBusinessAreaInfo(BOOL*, WORD*) override { return E_NOTIMPL; }

  DWORD type = 1;
  BOOL all_loaded = FALSE;
  std::vector<std::u16string> calls;
  std::vector<DWORD> deleted;
  std::vector<UINT64> gap_ids;

 private:
  HRESULT Note(const char16_t* what) {
    calls.emplace_back(what);
    return S_OK;
  }
};

// Listens from construction on, so a test has to make it before the action whose reports or
// scrolls it wants to count.
class CEars final : public com::Object<ILWReportEvt, ISkribMainTabEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    reports.emplace_back(id);
    return S_OK;
  }
  HRESULT OnSkribTabSelected(BOOL) override { return S_OK; }
  HRESULT OnScrollHappen() override {
    ++scrolls;
    return S_OK;
  }
  std::vector<std::u16string> reports;
  int scrolls = 0;

 private:
  // The subscriptions are declared after the data they fill. Members are destroyed in reverse
  // order, so the subscriptions go first.
  Subscription reports_ = Listen<ILWReportEvt>(this);
  Subscription tab_ = Listen<ISkribMainTabEvt>(this);
};

class CRow final : public CSkribItemCtrlImpl<ISkribItemCtrl> {};

// Registers a class whose factory also stores the new object in *keep, which gives the test access
// to an instance that the page asked for. A second creation replaces the stored one. The lambda
// holds the raw address, so *keep must stay valid as long as the class can be created.
template <class T, class I>
void AddClass(zimo::CHostCore* core, REFCLSID clsid, ComPtr<T>* keep) {
  core->AddHostClass(clsid, [keep](REFIID iid, void** out) {
    *keep = com::Make<T>();
    return (*keep)->QueryInterface(iid, out);
  });
}

class MsgPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* core = world_.host().core();
    // The fake is registered before the page is made, so the page gets it whenever it asks for its
    // row manager. Until then rows_ is empty.
    AddClass<CFakeMsgRows, ISkribMsgItemCtrlMgr>(core, kMsgItemCtrlMgrClsid, &rows_);
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{0, 0, 360, 300}, kWindowNormal), S_OK);
    window_->ShowWindow(kShowNormal);
    page_ = com::Make<CTestPage>();
  }
  void TearDown() override {
    if (page_) page_->Destroy();
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  void Create(bool hidden = false) {
    ILWControl* page = page_.get();
    // Hiding has to come before OnCreate, so that the page is already hidden when its first work
    // is decided.
    if (hidden) page->SetHidden(TRUE);
    ASSERT_EQ(page->OnCreate(window_.get(), nullptr), S_OK);
    ComPtr<ILWFrame> parent;
    page->GetParent(parent.Put());
    // OnCreate may already have given the page a parent; adding it again is avoided by asking
    // first.
    if (!parent) window_->AddChild(page);
    page->SetWindowPos(0, 0, 360, 300);
    // Lets the work put off during creation run, so tests start from a settled page.
    world_.Settle();
  }
  // Usable only after Create, since it goes through the row manager that the page creates.
  ComPtr<ILWPanel> Container() {
    ComPtr<ILWPanel> c;
    rows_->host_->GetItemContainer(c.Put());  // the site the base gave its row managers
    return c;
  }
  // A row of `height` pixels with a sort key and a line of text.
  void AddRow(DWORD key, std::u16string_view text, LONG height = 36) {
    auto row = com::Make<CRow>();
    ComPtr<ISimpleItemData> data;
    CreateSimpleItemData(data.Put());
    data->SetSortValue(key);
    // The key is attached before the row joins the container, so the row has its place in the
    // order from the moment it is added.
    row->SetItemData(data.get());
    row->SetSize(lw::kNoLimit, height);
    // Anchored on both sides, the row takes its width from the container; only the height is
    // fixed.
    row->SetAnchor(u"TOPLEFT,RIGHT");
    auto label = Util::LW::Create<ILWStatic>();
    label->SetText(text);
    label->SetAnchor(u"LEFTCENTER");
    label->SetMargin(RECT{16, 0, 0, 0});
    row->AddChild(label.get());
    Container()->AddChild(QueryAs<ILWElement>(row->Identity()).get());
  }
  // Adds a row only if its OnCreate has not already placed it under a parent, so it doesn't enter
  // the list twice.
  void AddIfLoose(ILWFrame* row) {
    ComPtr<ILWFrame> parent;
    row->GetParent(parent.Put());
    if (!parent) Container()->AddChild(row);
  }
  // Builds the nested form a business line is passed in: a record whose arrElement array holds one
  // run, with the text in strMsgContent and wType stored as a WORD.
  static ComPtr<IMVData> BusinessLine(std::u16string_view text) {
    auto run = Util::Data::CreateMVData();
    run->SetAs(u"wType", WORD{1});
    run->SetAs(u"strMsgContent", std::u16string(text));
    auto elements = Util::Data::CreateMVArray();
    elements->Append(run);
    auto record = Util::Data::CreateMVData();
    record->SetAs(u"arrElement", elements);
    return record;
  }
  // Returns the keys of the visible rows from top to bottom. Hidden rows are skipped, so a prompt
  // that is hidden but still in the list counts as gone.
  std::vector<DWORD> Keys() {
    std::vector<DWORD> keys;
    auto c = Container();
    DWORD n = 0;
    c->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> e;
      c->GetChildAt(i, e.Put());
      BOOL hidden = FALSE;
      QueryAs<ILWFrame>(e.get())->GetHidden(&hidden);
      if (!hidden) keys.push_back(ItemSortKey(e.get()));
    }
    return keys;
  }
  ISkribMsgPageCtrl* Page() { return page_.get(); }
  ComPtr<ILWScrollView> View() {
    ComPtr<ILWScrollView> v;
    Page()->GetScrollView(v.Put());
    return v;
  }
  // The vertical offset in pixels: 0 at the top, growing towards the end of the list.
  LONG Pos() {
    POINT p{};
    View()->GetScrollPos(&p);
    return p.y;
  }

  support::TestWorld world_;
  ComPtr<CFakeMsgRows> rows_;
  ComPtr<ILWWindow> window_;
  ComPtr<CTestPage> page_;
};

// A row manager of another component calls the site by the order the interface gives: the eighth operation tells
// the page type, the third takes a load result and does nothing, the fifth to seventh are not answered.
TEST_F(MsgPageTest, AnotherRowManagerReachesTheSiteByItsOperationOrder) {
  // Set before Create, and read back below through the site, which shows that the site answers
  // with this page's own type.
  page_->type = ESKPAGE_ATME;
  Create();
  ComPtr<IUnknown> site;
  ASSERT_TRUE(rows_ && rows_->host_);
  ASSERT_EQ(rows_->host_->QueryInterface(ISkribItemMgrSite::kIid, site.PutVoid()), S_OK);
  OrderedSiteCaller ordered(site.get());
  DWORD type[2] = {0, 0};  // room for a pointer, should another operation sit there
  ASSERT_EQ(ordered->PageType(type), S_OK);
  ASSERT_EQ(type[0], static_cast<DWORD>(ESKPAGE_ATME));
  EXPECT_EQ(ordered->ItemsLoaded(1), S_OK);
  EXPECT_EQ(ordered->Fifth(), E_NOTIMPL);
  EXPECT_EQ(ordered->Sixth(), E_NOTIMPL);
  EXPECT_EQ(ordered->Seventh(), E_NOTIMPL);
  DWORD options = 0xFFFFFFFF;
  EXPECT_EQ(ordered->Options(&options), S_OK);
  ComPtr<ILWPanel> container;
  ASSERT_EQ(ordered->ItemContainer(container.Put()), S_OK);
  EXPECT_EQ(container.get(), Container().get());
}

constexpr char16_t kHomePromptShown[] = u"0BE32D26-FA3A-4898-A92A-EC6BA628C60B";
constexpr char16_t kHomePromptClicked[] = u"D0B62394-CFF6-48F2-8FD7-58AD291B7FAB";
constexpr char16_t kHomeScrolledAfterMore[] = u"77EBA8D1-3ABD-4d87-996D-D5215ECB2654";

TEST_F(MsgPageTest, RowsGoByDescendingKeyAndTheEndPromptIsReportedOncePerShowing) {
  auto ears = com::Make<CEars>();
  Create();
  // Creation loads the history first and then, because the page is visible, refreshes.
  EXPECT_EQ(page_->calls, (std::vector<std::u16string>{u"history", u"refresh"})) << "first show, visible";
  Page()->BeginItemUpdate(0);
  AddRow(300, u"A message of 300");
  // The business row and the search bar, as the pages put them into the list.
  ComPtr<ISkribBusinessAreaItemCtrl> business;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_BusinessAreaItemCtrl, ISkribBusinessAreaItemCtrl::kIid, business.PutVoid()),
            S_OK);
  ASSERT_EQ(business->OnCreate(Container().get(), nullptr), S_OK);
  AddIfLoose(business.get());
  ASSERT_EQ(business->SetBusinessArea(1, BusinessLine(u"Spring picks: people you may know").get()), S_OK);
  AddRow(900, u"A message of 900");
  ComPtr<ISkribPageMsgSearchCtrl> search;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_PageMsgSearchCtrl, ISkribPageMsgSearchCtrl::kIid, search.PutVoid()), S_OK);
  ASSERT_EQ(search->OnCreate(Container().get(), nullptr), S_OK);
  AddIfLoose(search.get());
  AddRow(500, u"A message of 500");
  page_->all_loaded = TRUE;
  Page()->EndItemUpdate();
  // An empty second batch while the prompt is still showing must not report it again, which is why
  // the count below stays at 1.
  Page()->BeginItemUpdate(0);
  Page()->EndItemUpdate();
  // The rows went in as 300, business, 900, search, 500. The business row and the search bar hold
  // the two highest keys and stay above every message, while the end prompt has key 0 and so falls
  // below them all.
  EXPECT_EQ(Keys(), (std::vector<DWORD>{0xFFFFFFFF, 0xFFFFFFFE, 900, 500, 300, 0}));
  EXPECT_EQ(std::count(ears->reports.begin(), ears->reports.end(), std::u16string(kHomePromptShown)), 1);
  EXPECT_NE(std::find(ears->reports.begin(), ears->reports.end(), u"0x8001904"), ears->reports.end())
      << "the business line reports that it shows";
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_msg_page_end").isEmpty());

  auto link = ui::Find(page_->Identity(), u"EndPromptLink");
  ASSERT_TRUE(ui::Click(link.get()));
  EXPECT_EQ(page_->calls.back(), u"web");
  EXPECT_EQ(ears->reports.back(), kHomePromptClicked);

  // More messages again: the prompt goes; at the end again it is reported again.
  page_->all_loaded = FALSE;
  // EndItemUpdate is called here without a new BeginItemUpdate; it is enough to make the base ask
  // IsAllLoaded again and take the prompt away or bring it back.
  Page()->EndItemUpdate();
  EXPECT_EQ(Keys().back(), 300u);
  page_->all_loaded = TRUE;
  Page()->EndItemUpdate();
  EXPECT_EQ(std::count(ears->reports.begin(), ears->reports.end(), std::u16string(kHomePromptShown)), 2);

  // Favourites (type 15) show the prompt without a report.
  ears->reports.clear();
  // The prompt is first taken away under the old type so that it has to appear anew under type 15.
  // If it simply stayed up, the missing report would prove nothing.
  page_->all_loaded = FALSE;
  Page()->EndItemUpdate();
  page_->type = 15;
  page_->all_loaded = TRUE;
  Page()->EndItemUpdate();
  EXPECT_TRUE(ears->reports.empty());
}

TEST_F(MsgPageTest, TheEndOfTheListAsksForOlderMessagesAtMostOnceIn800Ms) {
  auto ears = com::Make<CEars>();
  Create();
  Page()->BeginItemUpdate(0);
  // Twenty rows of 36 pixels make 720 in a page 300 high, so there is something to scroll; -5000
  // reaches the end from any position.
  for (DWORD k = 1; k <= 20; ++k) AddRow(1000 + k, u"Row");
  Page()->EndItemUpdate();
  page_->calls.clear();
  auto view = View();
  ASSERT_TRUE(ui::Scroll(view.get(), -5000));
  world_.Settle();
  EXPECT_EQ(std::count(page_->calls.begin(), page_->calls.end(), std::u16string(u"more")), 1);
  // Scrolling back by 120 leaves the end, so the next scroll arrives there again. Only the time
  // limit then keeps this second arrival from asking.
  ASSERT_TRUE(ui::Scroll(view.get(), 120));
  ASSERT_TRUE(ui::Scroll(view.get(), -5000));
  EXPECT_EQ(std::count(page_->calls.begin(), page_->calls.end(), std::u16string(u"more")), 1) << "within 799 ms";
  world_.Advance(std::chrono::milliseconds(800));
  ASSERT_TRUE(ui::Scroll(view.get(), 120));
  ASSERT_TRUE(ui::Scroll(view.get(), -5000));
  EXPECT_EQ(std::count(page_->calls.begin(), page_->calls.end(), std::u16string(u"more")), 2);
  EXPECT_GT(ears->scrolls, 0);
  // The first scroll after each request reports it.
  EXPECT_EQ(std::count(ears->reports.begin(), ears->reports.end(), std::u16string(kHomeScrolledAfterMore)), 1);

  // A full list asks nothing.
  rows_->can_add = FALSE;
  // The time limit is allowed to run out first, so that can_add alone is what holds back the
  // request.
  world_.Advance(std::chrono::milliseconds(800));
  ASSERT_TRUE(ui::Scroll(view.get(), 120));
  ASSERT_TRUE(ui::Scroll(view.get(), -5000));
  EXPECT_EQ(std::count(page_->calls.begin(), page_->calls.end(), std::u16string(u"more")), 2);
  // The first scroll of this part reports the second request, taking the count from 1 to 2,
  // although no third request is made.
  EXPECT_EQ(std::count(ears->reports.begin(), ears->reports.end(), std::u16string(kHomeScrolledAfterMore)), 2);

  // Up and Down on the page scroll by 30 pixels.
  view->SetFocus();
  const LONG before = Pos();
  // The view stands at the end of the list, so Up has to come first; Down would have no room to
  // move.
  ASSERT_TRUE(ui::Key(page_->Identity(), Qt::Key_Up));
  EXPECT_EQ(Pos(), before - 30);
  ASSERT_TRUE(ui::Key(page_->Identity(), Qt::Key_Down));
  EXPECT_EQ(Pos(), before);
}

TEST_F(MsgPageTest, APageCreatedHiddenUpdatesWhenFirstShownAndUntilItHasRows) {
  Create(/*hidden=*/true);
  EXPECT_EQ(page_->calls, std::vector<std::u16string>{u"history"});
  // While the page is hidden the update is only remembered: the row manager gets no refresh until
  // the page is shown.
  Fire(&ISkribMsgPageEvt::OnUpdateMsgItem);
  EXPECT_EQ(rows_->refreshes, 0);
  ILWControl* page = page_.get();
  page->SetHidden(FALSE);
  world_.Settle();
  EXPECT_EQ(page_->calls, (std::vector<std::u16string>{u"history", u"refresh"}));
  EXPECT_EQ(rows_->refreshes, 1);
  // A second showing with no rows refreshes the page again, which makes the third call.
  page->SetHidden(TRUE);
  page->SetHidden(FALSE);
  world_.Settle();
  EXPECT_EQ(page_->calls.size(), 3u) << "the list was still empty";
  // With five rows reported, two more rounds of hiding and showing add one call in total, from 3
  // to 4: the page stops asking once it has seen rows. The row manager's count stays at 1 because
  // the first showing used up the remembered update.
  rows_->count = 5;
  page->SetHidden(TRUE);
  page->SetHidden(FALSE);
  world_.Settle();
  page->SetHidden(TRUE);
  page->SetHidden(FALSE);
  world_.Settle();
  EXPECT_EQ(page_->calls.size(), 4u);
  EXPECT_EQ(rows_->refreshes, 1);
}

TEST_F(MsgPageTest, DeletionsAndTheJumpToTheTop) {
  Create();
  auto ids = Util::Data::CreateMVArray();
  Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 0, ids.get());  // empty: nothing
  Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 0, static_cast<IMVArray*>(nullptr));
  EXPECT_TRUE(page_->deleted.empty());
  EXPECT_TRUE(rows_->released.empty());
  // The id 7 is given twice on purpose. The rows are released as {3, 7}, sorted and without the
  // duplicate, and the page is told of 2 removed rows, not 3.
  for (UINT64 id : {UINT64{7}, UINT64{3}, UINT64{7}}) ids->Append(id);
  Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 0, ids.get());  // only left some timeline: the rows stay
  EXPECT_TRUE(rows_->released.empty());
  Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 1, ids.get());
  EXPECT_EQ(rows_->released, (std::vector<UINT64>{3, 7}));
  EXPECT_EQ(page_->deleted, std::vector<DWORD>{2});

  Page()->BeginItemUpdate(0);
  // Forty rows of 36 pixels make 1440, less the 300 of the page leaves 1140, so position 1000 can
  // be reached.
  for (DWORD k = 1; k <= 40; ++k) AddRow(2000 + k, u"Row");
  Page()->EndItemUpdate();
  View()->SetScrollPos(0, 1000);
  page_->calls.clear();
  // The event goes to every page, so the base must compare its type with GetPageType; this page
  // answers 1 and ignores 3.
  Fire(&ISkribMsgPageEvt::OnQuickScrollToTop, ESKPAGE_TYPE{3});
  EXPECT_TRUE(page_->calls.empty()) << "another page's jump";
  Fire(&ISkribMsgPageEvt::OnQuickScrollToTop, ESKPAGE_TYPE{1});
  // The page is asked to mark and refresh at once, while the scrolling runs on over time: from
  // 1000 to 280 after 10 ms and to 0 within the next 200 ms.
  EXPECT_EQ(page_->calls, std::vector<std::u16string>{u"to-top"});
  EXPECT_TRUE(ScrollToTopAnimator::GetInstance().IsRunning());
  world_.Advance(std::chrono::milliseconds(10));
  EXPECT_EQ(Pos(), 280);
  world_.Advance(std::chrono::milliseconds(200));
  EXPECT_EQ(Pos(), 0);

  // TearDown calls Destroy a second time because page_ stays set, so Destroy has to bear being
  // repeated. The first call must release all rows once and let go of the site held by the row
  // manager.
  page_->Destroy();
  EXPECT_EQ(rows_->released_all, 1);
  EXPECT_FALSE(rows_->host_);
}

TEST_F(MsgPageTest, AGapClickReachesThePageAndTheFailurePromptShowsAboveTheRows) {
  Create();
  ComPtr<IFaultItemCtrlMgr> gaps;
  ASSERT_EQ(Page()->GetFaultItemCtrlMgr(gaps.Put()), S_OK);
  Page()->BeginItemUpdate(0);
  AddRow(3000, u"Newer");
  // The gap takes its key 2000 between the messages 3000 and 1000. Its id 77 is what a click on
  // its link must bring back through UpdateFaultMsg.
  ASSERT_EQ(gaps->AddFault(77, 2000), S_OK);
  AddRow(1000, u"Older");
  Page()->EndItemUpdate();
  EXPECT_EQ(Keys().size(), 3u);
  auto gap_text = ui::Find(page_->Identity(), u"TextCtrl");
  ASSERT_TRUE(ui::ClickNode(gap_text.get())) << "its link";
  EXPECT_EQ(page_->gap_ids, std::vector<UINT64>{77});

  ASSERT_EQ(Page()->SetFailPrompt(0, FALSE), S_OK);
  // The empty batch gives the base the chance to put the prompt in place before the order is read.
  // Taking the prompt away below needs no batch.
  Page()->BeginItemUpdate(0);
  Page()->EndItemUpdate();
  EXPECT_EQ(Keys().front(), kFailPromptSortValue);
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_msg_page_gap_and_prompt").isEmpty());
  Page()->SetFailPrompt(0, TRUE);
  EXPECT_NE(Keys().front(), kFailPromptSortValue);
}

// While the window is dragged wider the rows keep their width; once the drag
// ends they stretch to the new width again, also inside an open batch. A page
// that is hidden at that moment leaves its rows where they are.
TEST_F(MsgPageTest, TheRowsFollowTheWindowOnceAResizeEnds) {
  Create();
  ILWControl* page = page_.get();
  // The page itself must stretch with the window, or widening the window would leave the
  // container's width unchanged.
  page->SetAnchor(u"TOPLEFT,RIGHT");
  AddRow(1000, u"Row");
  world_.Settle();
  auto container = Container();
  auto anchor = [&] {
    std::u16string a;
    container->GetAnchor(&a);
    return a;
  };
  auto width = [&] {
    SIZE size{};
    container->GetSize(&size);
    return size.cx;
  };
  struct Seen {
    std::u16string at_begin, at_end;
  } seen;
  // Records the container's anchor at the moment of each event, because by the time MoveWindow
  // returns the freeze has already been undone.
  auto relay = lw::MakeFrameRelay([&](ILWElement*, LWEvent* event, BOOL*, LRESULT*) {
    if (event->id == FrameEvent::kResizeBegin) seen.at_begin = anchor();
    if (event->id == FrameEvent::kResizeEnd) seen.at_end = anchor();
    return S_FALSE;
  });
  auto listeners = QueryAs<ILWListenerHost>(window_.get());
  ASSERT_TRUE(listeners);
  auto widen = [&](LONG by) {
    RECT at{};
    window_->GetWindowRect(&at);
    at.right += by;
    window_->MoveWindow(at);
    // Both the window events and the work put off by the page have to finish before a width is
    // read.
    ui::Idle();
    world_.Settle();
  };
  const LONG before = width();
  ASSERT_GT(before, 0);

  // The relay goes after the page's own listener, so it sees the page's answer.
  listeners->AddListener(relay.get());
  // The batch stays open across the whole resize, to show that an open batch doesn't hold back the
  // unfreezing.
  Page()->BeginItemUpdate(0);
  widen(80);
  Page()->EndItemUpdate();
  // Without RIGHT in the anchor the container is tied to the left edge only, so its width doesn't
  // follow the window during the drag.
  EXPECT_EQ(seen.at_begin, u"TOPLEFT");
  // GetAnchor gives the parts back with a space after the comma, so the expected text differs in
  // form from the strings passed to SetAnchor.
  EXPECT_EQ(seen.at_end, u"TOPLEFT, RIGHT");
  EXPECT_EQ(width(), before + 80);

  page->SetHidden(TRUE);
  world_.Settle();
  widen(40);
  EXPECT_EQ(anchor(), u"TOPLEFT") << "a hidden page keeps its rows frozen";
  page->SetHidden(FALSE);
  world_.Settle();
  EXPECT_EQ(anchor(), u"TOPLEFT, RIGHT");
  // Showing the page catches up on the 40 pixels missed while hidden: 80 + 40 gives 120 over the
  // starting width.
  EXPECT_EQ(width(), before + 120);
  // The relay's lambda refers to local variables of this test, so it must be removed and reset
  // before they go out of scope; TearDown still sends events to the window when closing it.
  listeners->RemoveListener(relay.get());
  lw::ResetRelay(relay.get());
}

}  // namespace
