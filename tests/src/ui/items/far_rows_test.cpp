// Rows far from the view let go of their elements and build them again when the list
// scrolls back to them: the user sees the same rows, at the same heights, and they
// answer the pointer and open their menu as before. Driven with real wheel and mouse events.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/api/data_center.h"
#include "data/api/msg_keys.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/lw/core/node.h"
#include "src/ui/items/list_site.h"
#include "src/ui/items/msg_records.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/praise_msg_mgr.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using items_test::List;
using items_test::ListSite;
using items_test::Msg;
using items_test::ReadMenuThenChoose;
using items_test::Rebroadcast;
using items_test::RowAt;
using items_test::SetCounts;

constexpr DWORD kOther = 20001;
constexpr int kRows = 40;
constexpr DWORD kFirstTime = 1000;
constexpr int kWheelDown = -120;
constexpr int kHalfViewSteps = 5;  // of 48 pixels, in a view 400 high

// Gives a message two pictures.
void WithPictures(IMVData* record) {
  ComPtr<IMVArray> pictures = Util::Data::CreateMVArray();
  for (const char16_t* url : {u"http://127.0.0.1:9/a.jpg", u"http://127.0.0.1:9/b.jpg"}) {
    ComPtr<IMVData> picture = Util::Data::CreateMVData();
    picture->Set(MsgInfoKey::kPicUrl, std::u16string(url));
    picture->Set(MsgInfoKey::kImageWidth, DWORD{400});
    picture->Set(MsgInfoKey::kImageHeight, DWORD{300});
    pictures->Append(picture);
  }
  record->Set(MsgInfoKey::kPicUrls, pictures);
}

class FarRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_->Open(world_, 360, 400);
    mgr_ = world_.Create<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
    ASSERT_TRUE(mgr_);
    mgr_->SetItemHost(site_.get());
    ComPtr<IMVArray> records = Util::Data::CreateMVArray();
    auto quoted = Msg(900, 10, kOther, u"Quinn", {{kRunPlain, u"the words that were passed on"}});
    for (int i = 0; i < kRows; ++i) {
      const DWORD time = kFirstTime + static_cast<DWORD>(i);
      std::u16string text = u"row " + QString::number(i).toStdU16String();
      for (int words = 0; words < i % 4; ++words) text += u" and a few more words that wrap the line further on";
      ComPtr<IMVData> record = i % 5 == 1
                                   ? Rebroadcast(100 + i, time, kOther, u"Ann", {{kRunPlain, text}}, quoted.get())
                                   : Msg(100 + i, time, kOther, u"Bea", {{kRunPlain, text}, {kRunTopic, u"#trains#"}});
      if (i % 7 == 3) WithPictures(record.get());
      records->Append(record);
      // The menus read the message from the store, as the pages put it there.
      ComPtr<IMVDataCenterMgr> center;
      if (QueryDataCenterMgr(center.Put()))
        center->SetData(kStoreMsg, record->Value(MsgInfoKey::kTweetId), record.get());
    }
    int above = 0;
    std::set<UINT64> newer;
    ASSERT_EQ(mgr_->UpdateItems(kUpdatingTop, records.get(), 0, 99, &above, &newer), S_OK);
    site_->Sort();
    world_.Settle();
  }
  void TearDown() override {
    mgr_->ReleaseAllItems();
    mgr_->SetItemHost(nullptr);
    mgr_.Reset();
    site_->Close();
  }

  ComPtr<ISkribMsgItemCtrl> Row(int i) { return RowAt<ISkribMsgItemCtrl>(*site_, kFirstTime + i); }
  bool Released(int i) { return QueryAs<ISkribReleasableRow>(Row(i).get())->Released() != FALSE; }
  LONG ContentHeight() {
    SIZE size{};
    site_->view->GetContentSize(&size);
    return size.cy;
  }
  // Wheel steps over the list until it stands at its top or its end; `each` after every step.
  void WheelTo(
      bool end, const std::function<void()>& each = [] {}) {
    for (int step = 0; step < 400; ++step) {
      POINT before{}, after{};
      site_->view->GetScrollPos(&before);
      ASSERT_TRUE(ui::Scroll(site_->view.get(), end ? kWheelDown : -kWheelDown));
      world_.Settle();
      each();
      site_->view->GetScrollPos(&after);
      if (after.y == before.y) return;
    }
  }

  // The row that stands at the view's top edge, and where it stands on the screen.
  std::pair<int, LONG> TopRowInView() {
    RECT view{};
    site_->view->GetRect(&view);
    std::pair<int, LONG> top{-1, 0};
    for (int i = 0; i < kRows; ++i) {
      RECT r{};
      Row(i)->GetRect(&r);
      if (r.bottom > view.top && (top.first < 0 || r.top < top.second)) top = {i, r.top};
    }
    return top;
  }
  LONG RowTop(int i) {
    RECT r{};
    Row(i)->GetRect(&r);
    return r.top;
  }

  support::TestWorld world_;
  ComPtr<ListSite> site_ = com::Make<ListSite>();
  ComPtr<ISkribMsgItemCtrlMgr> mgr_;
};

TEST_F(FarRowsTest, RowsFarFromTheViewComeBackAsTheyWereAtTheirHeights) {
  // What each row showed the first time the view came near it, against every later time.
  std::map<int, std::vector<std::string>> first;
  int compared = 0;
  auto look_at_rows = [&] {
    for (int i = 0; i < kRows; ++i) {
      if (Released(i)) continue;
      auto looks = ui::ShownParts(Row(i).get());
      auto [it, is_first] = first.emplace(i, looks);
      if (!is_first) {
        EXPECT_EQ(looks, it->second) << "row " << i;
        ++compared;
      }
    }
  };
  look_at_rows();
  const LONG content = ContentHeight();
  ASSERT_GT(content, 3000) << "the rows reach far past the view";
  // Newest first: the view shows the newest rows, the oldest lie at the end of the list.
  EXPECT_TRUE(Released(0));
  EXPECT_FALSE(Released(kRows - 1));

  WheelTo(true, look_at_rows);
  EXPECT_TRUE(Released(kRows - 1)) << "the newest rows, far above the view now";
  EXPECT_FALSE(Released(0));
  EXPECT_EQ(ContentHeight(), content);
  ui::Screenshot(site_->window.get(), "items_far_rows_end");
  WheelTo(false, look_at_rows);
  WheelTo(true, look_at_rows);
  EXPECT_EQ(first.size(), static_cast<size_t>(kRows)) << "every row was near the view once";
  EXPECT_GT(compared, kRows) << "and came back after it was let go";
  EXPECT_EQ(ContentHeight(), content);
  ui::Screenshot(site_->window.get(), "items_far_rows_back");
}

TEST_F(FarRowsTest, ARowBuiltAgainAnswersThePointerAndOpensItsMenu) {
  WheelTo(true);
  WheelTo(false);
  auto row = Row(kRows - 1);
  ASSERT_TRUE(ui::Hover(ui::Find(row.get(), u"MsgText").get()));
  BOOL hot = FALSE;
  row->IsHot(&hot);
  EXPECT_TRUE(hot);
  std::vector<std::u16string> items;
  ReadMenuThenChoose(&items, {}, QStringLiteral("items_far_row_menu"));
  ASSERT_TRUE(ui::RightClick(ui::Find(row.get(), u"MsgText").get()));
  EXPECT_FALSE(items.empty()) << "the row's menu opened";
  EXPECT_NE(std::find(items.begin(), items.end(), u"Copy"), items.end());
}

TEST_F(FarRowsTest, ARowThatShowsWhatItsMessageCannotGiveBackKeepsItsElements) {
  // The pointer over a row, or a menu open on it, freezes the look it has; so does the second picture shown.
  auto frozen = Row(kRows - 2);
  frozen->FreezeState(TRUE);
  WheelTo(true);
  EXPECT_FALSE(QueryAs<ISkribReleasableRow>(frozen.get())->Released());
  EXPECT_TRUE(Released(kRows - 1));
  frozen->FreezeState(FALSE);
  // Once it is let be, the list looks at its rows again when the wheel has moved it half a view, and lets it go too.
  for (int step = 0; step < kHalfViewSteps; ++step) {
    ASSERT_TRUE(ui::Scroll(site_->view.get(), -kWheelDown));
    world_.Settle();
  }
  EXPECT_TRUE(QueryAs<ISkribReleasableRow>(frozen.get())->Released());
}

TEST_F(FarRowsTest, RowsThatLetGoWhileTheListWidensComeBackAtTheNewWidthWithTheirPictures) {
  constexpr int kPictured = kRows - 2;  // every seventh row from the fourth has pictures
  WheelTo(true);
  ASSERT_TRUE(Released(kPictured));
  ASSERT_EQ(site_->window->MoveWindow(RECT{0, 0, 480, 400}), S_OK);
  world_.Settle();
  WheelTo(false);
  auto row = Row(kPictured);
  auto picture = ui::Find(row.get(), u"MediaPicture");
  auto text = ui::Find(row.get(), u"MsgText");
  auto bar = ui::Find(row.get(), u"PraiseBtn");
  ASSERT_TRUE(ui::IsShown(picture.get()) && ui::IsShown(text.get()) && ui::IsShown(bar.get()));
  RECT at{}, under{}, over{}, whole{};
  QueryAs<ILWFrame>(picture.get())->GetWindowPos(&at);
  QueryAs<ILWFrame>(text.get())->GetWindowPos(&over);
  QueryAs<ILWFrame>(bar.get())->GetWindowPos(&under);
  QueryAs<ILWFrame>(row.get())->GetWindowPos(&whole);
  EXPECT_EQ(at.right - at.left, 124);
  EXPECT_EQ(at.bottom - at.top, 94);
  EXPECT_GE(at.top, over.bottom) << "under the text";
  EXPECT_LE(at.bottom, under.top) << "over the buttons";
  EXPECT_GT(whole.right - whole.left, 400) << "as wide as the list now";
  ui::Screenshot(site_->window.get(), "items_far_rows_widened");
}

// A refresh asks the counts of every row the timeline shows, and the host tells which came: the rows near the view
// show theirs with the list laid out once, and the rows let go stay so, showing theirs when the list comes to them.
TEST_F(FarRowsTest, CountsThatCameForEveryRowLayTheListOutOnceAndLeaveTheFarRowsLetGo) {
  std::set<UINT64> came;
  std::vector<int> far;
  for (int i = 0; i < kRows; ++i) {
    SetCounts(100 + i, 1, static_cast<DWORD>(i + 1));
    came.insert(100 + i);
    if (Released(i)) far.push_back(i);
  }
  ASSERT_GT(far.size(), static_cast<size_t>(kRows / 2));
  const long passes = lw::LayoutPassCount();
  ASSERT_EQ(QueryAs<ISkribMsgMgrEvt>(mgr_.get())->OnUpdateMsgs(came), S_OK);
  // The list's layout and the two it runs after it for the rows whose count line came, whatever the number of rows.
  EXPECT_LE(lw::LayoutPassCount() - passes, 3);
  for (int i : far) EXPECT_TRUE(Released(i)) << "row " << i;
  auto count_line = [&](int i) { return ui::ShownText(ui::Find(Row(i).get(), u"CountLine").get()); };
  EXPECT_EQ(count_line(kRows - 1), u"Rebroadcasts and comments: " + QString::number(kRows + 1).toStdU16String());
  world_.Settle();
  ui::Screenshot(site_->window.get(), "items_far_rows_counted");
  WheelTo(true);
  // A rebroadcast counts the message it passes on (which has none), so the last plain row is looked at.
  EXPECT_EQ(count_line(0), u"Rebroadcasts and comments: 2");
}

// While rows stand let go far from the view, a message of one is praised, a count of another comes and the original
// that the rebroadcasts pass on is deleted: each shows it once the list comes to it.
TEST_F(FarRowsTest, RowsLetGoShowWhatChangedMeanwhileWhenTheListComesToThem) {
  constexpr int kPraised = 0, kCounted = 2, kQuoting = 1;
  ASSERT_TRUE(Released(kPraised) && Released(kCounted) && Released(kQuoting));
  ComPtr<ISkribPraiseMsgUpdatingMgr> praised = world_.Service<ISkribPraiseMsgUpdatingMgr>();
  ASSERT_TRUE(praised);
  ASSERT_EQ(praised->AddPraisedMsg(100 + kPraised, kFirstTime), S_OK);
  SetCounts(100 + kCounted, 3, 4);
  auto gone = Msg(900, 10, kOther, u"Quinn", {{kRunPlain, u"the words that were passed on"}});
  gone->Set(MsgInfoKey::kStatus, BYTE{kMsgStatusDeleted});
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  center->SetData(kStoreMsg, UINT64{900}, gone.get());
  ASSERT_EQ(QueryAs<ISkribMsgMgrEvt>(mgr_.get())->OnUpdateMsgs({100 + kPraised, 100 + kCounted, 900}), S_OK);
  world_.Settle();
  WheelTo(true);
  std::u16string image;
  QueryAs<ILWImageStatic>(ui::Find(Row(kPraised).get(), u"PraiseBtn").get())->GetImage(&image);
  EXPECT_TRUE(image.ends_with(u"HavePraiseNormalIcon.png")) << QString::fromStdU16String(image).toStdString();
  EXPECT_EQ(ui::ShownText(ui::Find(Row(kCounted).get(), u"CountLine").get()), u"Rebroadcasts and comments: 7");
  EXPECT_EQ(ui::ShownText(ui::Find(Row(kQuoting).get(), u"OriginText").get()),
            u"This message was deleted by its author.");
  ui::Screenshot(site_->window.get(), "items_far_rows_changed_meanwhile");
}

// Rows let go far above the view gain a count line meanwhile and come back taller as the wheel brings the list up
// to them: the row at the view's top edge moves with each wheel step by the step, whatever grows above it.
TEST_F(FarRowsTest, TheRowAtTheTopOfTheViewMovesByTheWheelStepWhileRowsAboveItGrow) {
  WheelTo(true);
  std::set<UINT64> came;
  int far = 0;
  for (int i = 0; i < kRows; ++i) {
    if (i % 5 == 1) continue;  // a rebroadcast shows its original's count, which has none
    SetCounts(100 + i, 2, 3);
    came.insert(100 + i);
    if (Released(i)) ++far;
  }
  ASSERT_GT(far, kRows / 3) << "rows let go far above the view";
  const LONG content = ContentHeight();
  ASSERT_EQ(QueryAs<ISkribMsgMgrEvt>(mgr_.get())->OnUpdateMsgs(came), S_OK);
  world_.Settle();
  constexpr LONG kStep = 48;
  int steps = 0;
  for (POINT at{}; site_->view->GetScrollPos(&at), at.y >= kStep; ++steps) {
    const auto [row, top] = TopRowInView();
    ASSERT_GE(row, 0);
    ASSERT_TRUE(ui::Scroll(site_->view.get(), -kWheelDown));
    world_.Settle();
    EXPECT_EQ(RowTop(row) - top, kStep) << "row " << row << " at the top of the view, step " << steps;
  }
  EXPECT_GT(steps, 40);
  EXPECT_GT(ContentHeight(), content) << "the rows came back with their count lines";
  EXPECT_EQ(ui::ShownText(ui::Find(Row(kRows - 1).get(), u"CountLine").get()), u"Rebroadcasts and comments: 5");
}

// Count lines that come for the rows built just above the view move nothing that shows.
TEST_F(FarRowsTest, CountsThatComeForTheRowsAboveTheViewLeaveTheTopRowInPlace) {
  for (int step = 0; step < 3 * kHalfViewSteps; ++step) {
    ASSERT_TRUE(ui::Scroll(site_->view.get(), kWheelDown));
    world_.Settle();
  }
  const auto [row, top] = TopRowInView();
  ASSERT_LT(row, kRows - 2);
  std::set<UINT64> came;
  for (int i = row + 1; i < kRows; ++i) {
    if (i % 5 == 1) continue;
    ASSERT_FALSE(Released(i)) << "row " << i << " stands built above the view";
    SetCounts(100 + i, 2, 3);
    came.insert(100 + i);
  }
  const LONG content = ContentHeight();
  ASSERT_EQ(QueryAs<ISkribMsgMgrEvt>(mgr_.get())->OnUpdateMsgs(came), S_OK);
  world_.Settle();
  EXPECT_GT(ContentHeight(), content) << "the rows above grew";
  EXPECT_EQ(RowTop(row), top);
}

// New rows that a page puts above the view while it holds the list's layout, scrolling the view by their height so
// that what shows stays, move what shows by nothing: the rows built near the view's new place keep nothing in place
// a second time.
TEST_F(FarRowsTest, RowsAPagePutsAboveTheViewWhileItHoldsTheLayoutMoveNothingThatShows) {
  for (int step = 0; step < 3 * kHalfViewSteps; ++step) {
    ASSERT_TRUE(ui::Scroll(site_->view.get(), kWheelDown));
    world_.Settle();
  }
  const auto [row, top] = TopRowInView();
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  for (int k = 0; k < 12; ++k)
    records->Append(Msg(600 + k, kFirstTime + 600 + k, kOther, u"Cy", {{kRunPlain, u"one that came meanwhile"}}));
  site_->container->BeginUpdate();
  int above = 0;
  std::set<UINT64> newer;
  ASSERT_EQ(mgr_->UpdateItems(kUpdatingTop, records.get(), 0, 99, &above, &newer), S_OK);
  ASSERT_GT(above, 400) << "more than a view came above";
  site_->view->ScrollBy(0, -above);
  site_->Sort();
  site_->container->EndUpdate();
  world_.Settle();
  EXPECT_EQ(RowTop(row), top) << "row " << row;
}

}  // namespace
