// The read-position mark on a real message page's scroll bar: placed for a row
// far enough down, shown 100 ms later, and a click scrolls the list back to it.

#include "ui/base/api/read_tag_ctrl.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <chrono>
#include <set>
#include <vector>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/window.h"
#include "src/ui/items/msg_records.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_page_callback.h"

namespace {

using namespace std::chrono_literals;

// A concrete page with next to no behaviour of its own, so that the tests run on the scroll view
// and item manager of the base wrapper. The loading calls succeed without adding anything and
// IsAllLoaded says TRUE, which leaves the UpdateItems call in SetUp as the source of the rows.
class CPage final : public CMsgPageWrapper<ILWControl, ISkribMsgPageCallback> {
 public:
  using Base = CMsgPageWrapper<ILWControl, ISkribMsgPageCallback>;
  CPage() : Base(kMsgPageBaseKind) {}
  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = 1;
    return S_OK;
  }
  HRESULT LoadHistoryMsg() override { return S_OK; }
  HRESULT Refresh() override { return S_OK; }
  HRESULT LoadMoreMsg() override { return S_OK; }
  HRESULT UpdateFaultMsg(UINT64) override { return S_OK; }
  HRESULT OpenMoreWebPage() override { return S_OK; }
  HRESULT OnFailPromptClick(IMVData*) override { return S_OK; }
  HRESULT CheckEmptyState(DWORD) override { return S_OK; }
  HRESULT ManualUpdate(BOOL, BOOL) override { return E_NOTIMPL; }
  HRESULT UpdatePage(DWORD, IMVArray*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT MarkReadAndRefresh() override { return S_OK; }
  HRESULT IsAllLoaded(BOOL* out) override {
    *out = TRUE;
    return S_OK;
  }
  HRESULT GetBusinessAreaInfo(BOOL*, WORD*) override { return E_NOTIMPL; }
};

// Builds a window, a page with forty rows and a mark bound to that page, in this order, since each
// needs the one before it. The relay collects the ids of the mark's events in raised_, which the
// tests compare with the time they let pass on world_.
class ReadTagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 400, 440}, kWindowNormal), S_OK);
    page_ = com::Make<CPage>();
    ILWControl* page = page_.get();
    ASSERT_EQ(page->OnCreate(window_.get(), nullptr), S_OK);
    ComPtr<ILWFrame> parent;
    // The page is added to the window only if OnCreate left it without a parent, so it never gets
    // added twice.
    page->GetParent(parent.Put());
    if (!parent) window_->AddChild(page);
    page->SetWindowPos(0, 0, 360, 400);
    window_->ShowWindow(kShowNormal);
    // Forty messages, newest first, one minute apart.
    auto page_ctrl = QueryAs<ISkribMsgPageCtrl>(page_->Identity());
    page_ctrl->GetMsgItemCtrlMgr(rows_.Put());
    auto list = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < 40; ++i) {
      // Row i has id 1000 + i and a time 60 * i seconds before kNewest, so row 39 is 2340 seconds
      // older than row 0. The letter wraps after Z: row 26 is an A again.
      list->Append(items_test::Msg(1000 + i, kNewest - 60 * i, 30001, u"Ann",
                                   {{kRunPlain, u"message number " + std::u16string(1, u'A' + i % 26)}}));
    }
    int above = 0;
    std::set<UINT64> ids;
    page_ctrl->BeginItemUpdate(0);
    ASSERT_EQ(rows_->UpdateItems(kUpdatingTop, list.get(), 0, 99, &above, &ids), S_OK);
    page_ctrl->EndItemUpdate();
    ui::Idle();
    page_ctrl->GetScrollView(view_.Put());
    view_->GetScrollBar(kScrollVertical, bar_.Put());
    ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribReadTagCtrl, ISkribReadTagCtrl::kIid, tag_.PutVoid()), S_OK);
    // The mark gets its page before OnCreate, which is given no parent here.
    ASSERT_EQ(tag_->SetMsgPage(page_->Identity()), S_OK);
    ASSERT_EQ(tag_->OnCreate(nullptr, nullptr), S_OK);
    events_ = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData* record) {
      raised_.push_back(id);
      // A null record, or one without nEvtId, is compared as -1 against the id.
      EXPECT_EQ(record ? record->Value(Key<INT>{u"nEvtId"}, -1) : -1, static_cast<INT>(id));
      return S_OK;
    });
    for (DWORD id : {kReadTagClicked, kReadTagShown})
      QueryAs<ILWControlEvents>(tag_.get())->AdviseEvent(id, events_.get());
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT in SetUp, when the later pointers are still null.
    // The mark goes before the page it is bound to, and the page before its window.
    if (tag_) tag_->Destroy();
    if (page_) page_->Destroy();
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  // Scrolls so that row `index` (newest first) is the top row.
  LONG ScrollToRow(int index) {
    std::vector<ComPtr<ISkribMsgItemCtrl>> sorted;
    rows_->GetSortedItems(&sorted);
    RECT view{}, row{};
    view_->GetRect(&view);
    POINT now{};
    view_->GetScrollPos(&now);
    sorted.at(index)->GetRect(&row);
    // The row's rectangle moves as the list scrolls, so the current offset is added to get its
    // place in the content. A row at 340 in a view that starts at 40, scrolled by 100, lies at 340
    // - 40 + 100 = 400. The view is then set to 403, three units inside the row and not on the
    // border with the one above.
    const LONG top = row.top - view.top + now.y;
    view_->SetScrollPos(0, top + 3);
    ui::Idle();
    POINT at{};
    // The offset is read back, so callers compare with where the view really stands and not with
    // top + 3.
    view_->GetScrollPos(&at);
    return at.y;
  }
  LONG Pos() {
    LONG p = 0;
    bar_->GetScrollPos(&p);
    return p;
  }

  static constexpr DWORD kNewest = 1700000000;
  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
  ComPtr<CPage> page_;
  ComPtr<ISkribMsgItemCtrlMgr> rows_;
  ComPtr<ILWScrollView> view_;
  ComPtr<ILWScrollBar> bar_;
  ComPtr<ISkribReadTagCtrl> tag_;
  ComPtr<ILWControlEventListener> events_;
  std::vector<DWORD> raised_;
};

TEST_F(ReadTagTest, TheTopOfTheListAndItsFirstFifteenRowsGetNoMark) {
  EXPECT_EQ(tag_->MarkReadPosition(TRUE), E_FAIL) << "at the top";
  // Indexes count from zero, so 14 is the 15th row and still gets no mark; the next test starts at
  // 15.
  ScrollToRow(14);
  EXPECT_EQ(tag_->MarkReadPosition(TRUE), E_FAIL) << "the 15th row";
  // Twice the delay of a mark, so one that had been scheduled in spite of E_FAIL would show up
  // here.
  world_.Advance(200ms);
  EXPECT_TRUE(raised_.empty());
  EXPECT_FALSE(ui::IsShown(tag_.get()));
}

TEST_F(ReadTagTest, AMarkAtTheSixteenthRowShowsAfterADelayAndAClickScrollsBack) {
  const LONG read = ScrollToRow(15);
  ASSERT_EQ(tag_->MarkReadPosition(TRUE), S_OK);
  world_.Advance(60ms);
  // Marking again restarts the delay; the mark shows once.
  ASSERT_EQ(tag_->MarkReadPosition(TRUE), S_OK);
  // Meanwhile the list goes back to its top, so that the mark waits below the thumb.
  view_->SetScrollPos(0, 0);
  ui::Idle();
  // Now 120 ms have passed since the first call but 60 since the second, so nothing may show yet.
  // The next 40 complete the 100 ms of the second call.
  world_.Advance(60ms);
  EXPECT_TRUE(raised_.empty());
  world_.Advance(40ms);
  EXPECT_EQ(raised_, std::vector<DWORD>{kReadTagShown});
  int pos = 0;
  tag_->GetReadScrollPos(&pos);
  // The mark keeps the offset from the time of marking, although the list has since gone back to
  // 0.
  EXPECT_EQ(pos, read);

  // A click scrolls down to the place.
  ui::Idle();
  ASSERT_TRUE(ui::IsShown(tag_.get()));
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_read_tag").isEmpty());
  ASSERT_TRUE(ui::Click(ui::Find(tag_.get(), u"ReadTagBtn").get()));
  EXPECT_EQ(raised_.back(), kReadTagClicked);
  EXPECT_FALSE(ui::IsShown(tag_.get()));
  std::vector<LONG> steps;
  for (int i = 0; i < 25; ++i) {
    world_.Advance(10ms);
    // Sampling ends at the first repeated position, which is not stored, so neighbouring samples
    // always differ. The limit of 25 rounds keeps a scroll that never settles from hanging the
    // test.
    if (!steps.empty() && steps.back() == Pos()) break;
    steps.push_back(Pos());
  }
  EXPECT_NEAR(Pos(), read, 1);
  ASSERT_GE(steps.size(), 2u);
  // Sixteen differing samples have fifteen moves between them.
  EXPECT_LE(steps.size(), 16u) << "at most 15 moving ticks";
  EXPECT_EQ(steps[1] - steps[0], 20) << "20 units a tick";
}

TEST(ReadTagDotLine, ALineNinePixelsWideIsDottedDownItsFifthColumn) {
  ui::EnsureApp();
  support::TestWorld world;
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{40, 40, 80, 80}, kWindowNormal), S_OK);
  ComPtr<ILWControl> line;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribReadTagDotLineCtrl, ILWControl::kIid, line.PutVoid()), S_OK);
  ASSERT_EQ(line->OnCreate(window.get(), nullptr), S_OK);
  ComPtr<ILWFrame> parent;
  line->GetParent(parent.Put());
  if (!parent) window->AddChild(line.get());
  line->SetWindowPos(10, 10, 19, 30);
  window->ShowWindow(kShowNormal);
  ui::Idle();
  QImage shot(ui::Screenshot(window.get(), "skrib_read_tag_line"));
  ASSERT_FALSE(shot.isNull());
  const qreal scale = shot.devicePixelRatio();
  // Turns a point of the line into a pixel of the screenshot: the line starts at (10, 10) and the
  // image may have more pixels than units. With a ratio of 2, at(4, 2) reads pixel (28, 24).
  auto at = [&](int x, int y) {
    return shot.pixelColor(QPoint(static_cast<int>((10 + x) * scale), static_cast<int>((10 + y) * scale)));
  };
  EXPECT_EQ(at(4, 0), QColor(156, 94, 12));
  EXPECT_EQ(at(4, 2), QColor(156, 94, 12));
  // Columns 3 and 5 must not have the colour, which shows that the dots are one column wide.
  EXPECT_NE(at(3, 0), QColor(156, 94, 12));
  EXPECT_NE(at(5, 0), QColor(156, 94, 12));
  window->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
