// The rows of a user's page show neither the sender's head nor the follow button:
// every message there is the page user's own.

#include "core/api/object_entry.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "ui/guest/api/guest_page.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_data.h"

class CGuestMsgItemFactory final
    : public com::Object<ISkribMsgItemFactory, com::Dispatch<IDispatch>, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = CLSID_GuestMsgItemFactory;

  HRESULT CreateItemData(IMVData* record, ISkribItemData** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<ISkribMsgItemData> data;
    if (FAILED(CreateMsgItemData(record, 0, data.Put())) || !data) return E_FAIL;
    data->ModifyFlags(0, EDataFlag_NoHead);
    *out = ComPtr<ISkribItemData>(data.get()).Detach();
    return S_OK;
  }
  HRESULT CreateItemCtrl(ILWFrame*, IMVData*, IUnknown**) override { return E_NOTIMPL; }
};
SKRIB_OBJECT_ENTRY(CGuestMsgItemFactory);
