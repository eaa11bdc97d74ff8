// The operations-content row among the rows of a sorted list in a real window.

#include "ui/base/api/business_area_item_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/business_area_ctrl.h"
#include "ui/base/api/no_result_ctrl.h"

namespace {

// Builds a sorted list from two plain rows, a no-result row and the business area row, then checks
// their order and what closing the business row does. The plain rows get their keys from item
// data, and SortItems puts the greatest key on top. Once closed, the row leaves the list and takes
// no more content.
class CRow final : public CSkribItemCtrlImpl<ISkribItemCtrl> {};

// The smallest record with something to show: a single type 1 run, without colours or a link.
ComPtr<IMVData> Content(std::u16string_view text) {
  auto run = Util::Data::CreateMVData();
  run->SetAs(u"wType", WORD{1});
  run->SetAs(u"strMsgContent", std::u16string(text));
  auto elements = Util::Data::CreateMVArray();
  elements->Append(run);
  auto record = Util::Data::CreateMVData();
  record->SetAs(u"arrElement", elements);
  return record;
}

TEST(BusinessAreaItem, SortsBelowTheSearchRowAndAboveTheRestAndClosesWithItsContent) {
  support::TestWorld world;
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{0, 0, 360, 200}, kWindowNormal), S_OK);
  auto list = Util::LW::Create<ILWPanel>();
  list->SetAnchor(u"TOPLEFT,RIGHT");
  // The list has to know how to compare its rows before SortItems can order them.
  QueryAs<ILWSortContainer>(list.get())->SetCompareSink(CreateSortKeyCompareSink().get());
  window->AddChild(list.get());
  // The row that must end up last goes in first, so the expected order cannot come from adding
  // alone.
  for (DWORD key : {900u, 0xFFFFFFFFu}) {
    auto row = com::Make<CRow>();
    ComPtr<ISimpleItemData> data;
    CreateSimpleItemData(data.Put());
    data->SetSortValue(key);
    row->SetItemData(data.get());
    auto label = Util::LW::Create<ILWStatic>();
    label->SetText(key == 900 ? u"A message" : u"Search row");
    label->SetMargin(RECT{12, 6, 0, 6});
    row->AddChild(label.get());
    list->AddChild(QueryAs<ILWElement>(row->Identity()).get());
  }
  ComPtr<ISkribNoResultCtrl> none;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_NoResultCtrl, ISkribNoResultCtrl::kIid, none.PutVoid()), S_OK);
  ASSERT_EQ(none->OnCreate(list.get(), nullptr), S_OK);
  none->SetNoResultKind(4);
  ComPtr<ISkribBusinessAreaItemCtrl> item;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_BusinessAreaItemCtrl, ISkribBusinessAreaItemCtrl::kIid, item.PutVoid()), S_OK);
  ASSERT_EQ(item->OnCreate(list.get(), nullptr), S_OK);
  ComPtr<ILWFrame> parent;
  item->GetParent(parent.Put());
  // Skipped if OnCreate has already put the row into the list; otherwise it would be there twice.
  if (!parent) list->AddChild(item.get());
  // A type out of range still hands the content over; the line keeps its own type.
  EXPECT_EQ(item->SetBusinessArea(19, Content(u"New: lists of the people you follow").get()), S_OK);
  // Sorted once all four rows are in and the business row has its content.
  QueryAs<ILWSortContainer>(list.get())->SortItems();
  window->ShowWindow(kShowNormal);

  std::vector<DWORD> keys;
  DWORD n = 0;
  list->GetChildCount(&n);
  // Reads the children by position, so `keys` shows the order in the list from top to bottom.
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<ILWElement> c;
    list->GetChildAt(i, c.Put());
    keys.push_back(ItemSortKey(c.get()));
  }
  EXPECT_EQ(keys, (std::vector<DWORD>{0xFFFFFFFF, kBusinessAreaSortKey, kNoResultSortKey, 900}));
  EXPECT_TRUE(ui::IsShown(item.get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_business_row").isEmpty());

  ASSERT_TRUE(ui::Click(ui::Find(item.get(), u"BtnClose").get()));
  list->GetChildCount(&n);
  EXPECT_EQ(n, 3u) << "the row closed itself";
  // Type 5 and the content are both valid here, so the failure comes from the row being closed.
  EXPECT_EQ(item->SetBusinessArea(5, Content(u"again").get()), E_FAIL);
  // Starts at 5 by 5, so the zeros below prove that CalcSize clears the size even though it fails.
  SIZE size{5, 5};
  EXPECT_EQ(QueryAs<ILWCalcSize>(item.get())->CalcSize(300, lw::kNoLimit, &size), E_FAIL);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);

  window->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
