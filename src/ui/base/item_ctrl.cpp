#include "ui/base/api/item_ctrl.h"

#include "platform/com/object.h"
#include "ui/items/api/fault_item.h"

namespace {

bool IsGapRow(IUnknown* row) {
  auto item = QueryAs<ISkribItemCtrl>(row);
  ComPtr<ISkribItemData> data;
  DWORD kind = 0;
  return item && SUCCEEDED(item->GetItemData(data.Put())) && data && SUCCEEDED(data->GetKind(&kind)) &&
         kind == kFaultItemKind;
}

class CSortKeyCompare final : public com::Object<ILWCompareSink> {
 public:
  HRESULT Compare(ILWElement* first, ILWElement* second, BOOL* first_before) override {
    if (!first_before) return E_POINTER;
    // A gap row stands under the rows of its value's next second: a message of the very second it holds lies below
    // the missing ones, so the gap row comes before it.
    const DWORD a = ItemSortKey(first);
    const DWORD b = ItemSortKey(second);
    *first_before = a > b || (a == b && IsGapRow(first) && !IsGapRow(second));
    return S_OK;
  }
};

}  // namespace

DWORD ItemSortKey(IUnknown* row) {
  auto item = QueryAs<ISkribItemCtrl>(row);
  if (!item) {
    // A control of its own (a page's head) sorts by the order value it was given.
    int order = 0;
    auto frame = QueryAs<ILWFrame>(row);
    return frame && SUCCEEDED(frame->GetOrderValue(&order)) ? static_cast<DWORD>(order) : 0;
  }
  ComPtr<ISkribItemData> data;
  if (FAILED(item->GetItemData(data.Put())) || !data) return 0;
  DWORD key = 0;
  if (FAILED(data->GetSortValue(&key))) return 0;
  return key;
}

ComPtr<ILWCompareSink> CreateSortKeyCompareSink() { return ComPtr<ILWCompareSink>(com::Make<CSortKeyCompare>().get()); }
