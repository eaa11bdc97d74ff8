/*
 * Checks the starting values, argument handling and shared sort value of an item order object.
 */
#include "ui/base/api/item_data.h"

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"

namespace {

TEST(ItemData, StartsAtZeroAndOneObjectMovesEveryItemThatHoldsIt) {
  ComPtr<ISimpleItemData> order;
  ASSERT_EQ(CreateItemOrderInfo(order.Put()), S_OK);
  // Both start at 9 so that a getter which returns S_OK without writing fails the zero checks.
  DWORD kind = 9, value = 9;
  EXPECT_EQ(order->GetKind(&kind), S_OK);
  EXPECT_EQ(order->GetSortValue(&value), S_OK);
  EXPECT_EQ(kind, 0u);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(order->GetKind(nullptr), E_INVALIDARG);
  EXPECT_EQ(order->Init(nullptr), E_NOTIMPL);
  ComPtr<ISkribItemData> held_by_a = order.As<ISkribItemData>(), held_by_b = order.As<ISkribItemData>();
  order->SetSortValue(static_cast<DWORD>(-2));
  // OrderOf reads the stored 4294967294 back as the signed value -2.
  EXPECT_EQ(OrderOf(held_by_a.get()), -2);
  EXPECT_EQ(OrderOf(held_by_b.get()), -2);
  EXPECT_EQ(OrderOf(nullptr), 0);  // an item without one counts as 0
}

}  // namespace
