/*
 * Provides a minimal item record that holds just a kind and a sort value, for callers that need an
 * order but no real item.
 */
#include "ui/base/api/item_data.h"

#include <new>

#include "platform/com/object.h"

namespace {

class CSimpleItemData final : public com::Object<ISimpleItemData> {
 public:
  HRESULT Init(IMVData*) override { return E_NOTIMPL; }
  HRESULT GetKind(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = kind_;
    return S_OK;
  }
  HRESULT GetSortValue(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = sort_;
    return S_OK;
  }
  HRESULT CalcSize(int, int, SIZE*) override { return E_NOTIMPL; }
  HRESULT SetKind(DWORD kind) override {
    kind_ = kind;
    return S_OK;
  }
  HRESULT SetSortValue(DWORD value) override {
    sort_ = value;
    return S_OK;
  }

 private:
  DWORD kind_ = 0;
  DWORD sort_ = 0;
};

}  // namespace

HRESULT CreateSimpleItemData(ISimpleItemData** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Turns a failed allocation into an HRESULT; the caller's pointer is already null by then.
  try {
    *out = com::Make<CSimpleItemData>().Detach();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CreateItemOrderInfo(ISimpleItemData** out) { return CreateSimpleItemData(out); }

// A null order or a failed read gives 0, the same as a stored 0. The cast restores negatives:
// 0xFFFFFFFF comes back as -1.
int OrderOf(ISkribItemData* order) {
  DWORD v = 0;
  if (!order || FAILED(order->GetSortValue(&v))) return 0;
  return static_cast<int>(v);
}
