/*
 * Puts rows into a sorting panel and reads their keys back to check the order, then checks how a
 * row hands out, refuses and gives up its item data.
 */
#include "ui/base/api/item_ctrl.h"

#include <gtest/gtest.h>

#include "support/ui/app.h"

namespace {

class CRow final : public CSkribItemCtrlImpl<ISkribItemCtrl> {};

ComPtr<CRow> RowWith(DWORD key) {
  auto row = com::Make<CRow>();
  ComPtr<ISimpleItemData> data;
  CreateSimpleItemData(data.Put());
  data->SetSortValue(key);
  row->SetItemData(data.get());
  return row;
}

TEST(ItemCtrl, RowsSortByTheirItemDataLargerFirstUnsigned) {
  ui::EnsureApp();
  auto list = Util::LW::Create<ILWPanel>();
  QueryAs<ILWSortContainer>(list.get())->SetCompareSink(CreateSortKeyCompareSink().get());
  auto plain = com::Make<CRow>();  // no item data: counts as 0
  // The key made from -2 is 4294967294 as a DWORD, so it comes first; a signed comparison would
  // place it last, below the 0 of the plain row.
  std::vector<ComPtr<CRow>> rows = {RowWith(5), RowWith(static_cast<DWORD>(-2)), plain, RowWith(100)};
  for (auto& r : rows) list->AddChild(QueryAs<ILWElement>(r->Identity()).get());
  std::vector<DWORD> keys;
  DWORD n = 0;
  list->GetChildCount(&n);
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<ILWElement> c;
    list->GetChildAt(i, c.Put());
    keys.push_back(ItemSortKey(c.get()));
  }
  EXPECT_EQ(keys, (std::vector<DWORD>{static_cast<DWORD>(-2), 100, 5, 0}));

  ComPtr<ISkribItemData> out;
  EXPECT_EQ(plain->GetItemData(out.Put()), E_FAIL);
  EXPECT_EQ(plain->GetItemData(nullptr), E_INVALIDARG);
  // Detaching hands the data to the caller and leaves the row like the plain one, with E_FAIL from
  // GetItemData.
  EXPECT_EQ(rows[0]->DetachItemData(out.Put()), S_OK);
  EXPECT_TRUE(out);
  EXPECT_EQ(rows[0]->GetItemData(out.Put()), E_FAIL);
  list->Destroy();
}

}  // namespace
