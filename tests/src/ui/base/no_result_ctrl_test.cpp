// The row that stands in for an empty list, in a sorted list of a real window.

#include "ui/base/api/no_result_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/api/strings.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/window.h"
#include "platform/services/control_bits.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// Puts the empty-list row into a sorted panel with two plain rows and checks where it lands, how
// it measures, what it says for each kind and what its link opens. SetUp builds the window, the
// list and the plain rows, lets the control join through OnCreate and then sorts. Opened pages are
// heard by PageEars, while web addresses are read from the world. CRow adds nothing to its item
// base; it is there to carry a sort key.
class CRow final : public CSkribItemCtrlImpl<ISkribItemCtrl> {};

class PageEars final : public com::Object<ISkribPageEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL add, IMVData* init) override {
    // The type stays 0 when there is no record or it lacks the field, so with_record is kept apart
    // to tell a missing record from a type of 0.
    BYTE type = 0;
    if (init) init->GetAs(u"cPageType", &type);
    seen.push_back({page, key, add, init != nullptr, type});
    return S_OK;
  }
  struct Opened {
    DWORD page;
    UINT64 key;
    BOOL add;
    bool with_record;
    BYTE page_type;
  };
  std::vector<Opened> seen;

 private:
  Subscription sub_ = Listen<ISkribPageEvt>(this);
};

class NoResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{0, 0, 360, 240}, kWindowNormal), S_OK);
    list_ = Util::LW::Create<ILWPanel>();
    list_->SetAnchor(u"TOPLEFT,RIGHT");
    QueryAs<ILWSortContainer>(list_.get())->SetCompareSink(CreateSortKeyCompareSink().get());
    window_->AddChild(list_.get());
    // 0xFFFFFFFA is just one below the key of the row under test, 0xFFFFFFFB, so the order check
    // is as tight as it can be; 300 stands for an ordinary row.
    for (DWORD key : {0xFFFFFFFAu, 300u}) {
      auto row = com::Make<CRow>();
      ComPtr<ISimpleItemData> data;
      CreateSimpleItemData(data.Put());
      data->SetSortValue(key);
      row->SetItemData(data.get());
      row->SetSize(360, 30);
      list_->AddChild(QueryAs<ILWElement>(row->Identity()).get());
    }
    ASSERT_EQ(Util::LW::CreateObject(CLSID_NoResultCtrl, ISkribNoResultCtrl::kIid, row_.PutVoid()), S_OK);
    // OnCreate alone puts the row into the list: no AddChild follows, yet the first test finds
    // three children.
    ASSERT_EQ(row_->OnCreate(list_.get(), nullptr), S_OK);
    QueryAs<ILWSortContainer>(list_.get())->SortItems();  // as the list's owner does after adding rows
    window_->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  std::u16string Text() { return ui::ShownText(ui::Find(row_.get(), u"NoResultStatic").get()); }
  std::u16string Bundle(const char16_t* key) { return LoadPluginString(key); }
  // Walks left from the right edge in steps of 4 pixels at half height and clicks the first point
  // that hits a node. With a right edge of 360 it tries 358, 354, 350 and so on. It returns false
  // when no node is found, so a kind without a link cannot pass as clicked.
  bool ClickLink() {
    auto text = QueryAs<ILWRichStatic>(ui::Find(row_.get(), u"NoResultStatic").get());
    // The link is the last piece: click near the end of the one line.
    RECT r{};
    text->GetClientRect(&r);
    for (LONG x = r.right - 2; x > 0; x -= 4) {
      std::u16string label;
      if (text->HitTestNode(POINT{x, (r.bottom - r.top) / 2}, &label) == S_OK) {
        return ui::Click(text.get(), QPoint(x, (r.bottom - r.top) / 2));
      }
    }
    return false;
  }

  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
  ComPtr<ILWPanel> list_;
  ComPtr<ISkribNoResultCtrl> row_;
};

TEST_F(NoResultTest, SortsBeforeOrdinaryRowsAndCarriesItsItemData) {
  std::vector<DWORD> keys;
  DWORD n = 0;
  list_->GetChildCount(&n);
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<ILWElement> c;
    list_->GetChildAt(i, c.Put());
    keys.push_back(ItemSortKey(c.get()));
  }
  // Larger keys come first and are compared as unsigned. Read as signed, 0xFFFFFFFB and 0xFFFFFFFA
  // would be -5 and -6 and would fall behind 300.
  EXPECT_EQ(keys, (std::vector<DWORD>{0xFFFFFFFBu, 0xFFFFFFFAu, 300u}));
  ComPtr<ISkribItemData> data;
  ASSERT_EQ(row_->GetItemData(data.Put()), S_OK);
  DWORD kind = 0;
  data->GetKind(&kind);
  EXPECT_EQ(kind, kNoResultItemType);
}

// The row measures like the list beside it; without one it leaves the size as it was, and the framework measures it.
TEST_F(NoResultTest, TheRowMeasuresLikeTheListBesideItAndElseLeavesTheSize) {
  auto measure = QueryAs<ILWCalcSize>(row_.get());
  ASSERT_TRUE(measure);
  // Odd starting values, so that a size left alone can be told from one that was computed.
  SIZE size{123, 45};
  measure->CalcSize(360, lw::kNoLimit, &size);
  EXPECT_EQ(size.cx, 123);
  EXPECT_EQ(size.cy, 45);
  RECT shown{};
  QueryAs<ILWFrame>(row_.get())->GetRect(&shown);
  EXPECT_GT(shown.bottom - shown.top, 0) << "laid out at its own size";
  EXPECT_FALSE(ui::Screenshot(window_.get(), "no_result_row").isEmpty());

  auto items = Util::LW::Create<ILWPanel>();
  // The row finds the list to measure by this name among its neighbours; from then on it reports
  // that panel's 200 by 77.
  items->SetName(u"ItemContainer");
  items->SetSize(200, 77);
  list_->AddChild(items.get());
  // Cleared first, so the values checked below must come from this call.
  size = SIZE{};
  EXPECT_EQ(measure->CalcSize(360, lw::kNoLimit, &size), S_OK);
  EXPECT_EQ(size.cx, 200);
  EXPECT_EQ(size.cy, 77);
}

TEST_F(NoResultTest, EachKindShowsItsTextAndUnknownKindsKeepTheLast) {
  struct Case {
    DWORD kind;
    std::u16string shown;
  };
  // Kinds 1 and 2 expect two strings joined, the sentence and its link. The order of the cases
  // matters: kind 6 is unknown and must show what kind 5 left behind, so it has to follow it
  // directly.
  const Case cases[] = {
      {0, Bundle(u"Skrib_ManuUpdateTimeOut")},
      {1, Bundle(u"Skrib_RelationList_NoResult1") + Bundle(u"Skrib_RelationList_JumpFind")},
      {2, Bundle(u"Skrib_BuddyNewestMsgTab_NoMsg") + Bundle(u"Skrib_BuddyNewestMsgTab_MorePerson")},
      {3, Bundle(u"Skrib_BuddyNewestMsgTab_SystemLimit")},
      {4, Bundle(u"Skrib_NoAtMeMsg")},
      {5, Bundle(u"Skrib_NoTopicMsg")},
      {6, Bundle(u"Skrib_NoTopicMsg")},  // unknown: the text stays
  };
  for (const auto& c : cases) {
    // An unknown kind is still answered with S_OK; the unchanged text is the one sign that it was
    // ignored.
    EXPECT_EQ(row_->SetNoResultKind(c.kind), S_OK);
    EXPECT_EQ(Text(), c.shown) << c.kind;
  }
}

TEST_F(NoResultTest, LinksOpenThePageOfTheirKind) {
  auto heard = com::Make<PageEars>();
  auto& ears = *heard;
  row_->SetNoResultKind(1);
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_no_result").isEmpty());
  ASSERT_TRUE(ClickLink());
  ASSERT_EQ(ears.seen.size(), 1u);
  EXPECT_EQ(ears.seen[0].page, 28u);
  EXPECT_EQ(ears.seen[0].key, 0u);
  EXPECT_TRUE(ears.seen[0].add);
  // Kind 1 sends a record whose cPageType is 1, whereas kind 2 further down opens its page without
  // a record.
  EXPECT_EQ(ears.seen[0].page_type, 1);

  // Search switched off: the web page that continues the search instead.
  world_.Service<IHostControlBits>()->SetBit(148, FALSE);
  row_->SetNoResultKind(2);
  ASSERT_TRUE(ClickLink());
  // The count is still 1 from the first click, so this click sent no page event and went to the
  // web address instead.
  EXPECT_EQ(ears.seen.size(), 1u);
  EXPECT_EQ(world_.opened_urls().size(), 1u);

  // The kind is not set again after the bit changes, so the switch must take effect on a text that
  // is already showing.
  world_.Service<IHostControlBits>()->SetBit(148, TRUE);
  ASSERT_TRUE(ClickLink());
  ASSERT_EQ(ears.seen.size(), 2u);
  EXPECT_EQ(ears.seen[1].page, 21u);
  EXPECT_FALSE(ears.seen[1].with_record);

  // A kind without a link: clicking its text opens nothing.
  row_->SetNoResultKind(4);
  EXPECT_TRUE(ui::Click(ui::Find(row_.get(), u"NoResultStatic").get()));
  // The click itself succeeds, so the unchanged count shows that the text has no link, not that
  // the click missed.
  EXPECT_EQ(ears.seen.size(), 2u);
}

}  // namespace
