#include "ui/items/private/private_msg_item_factory.h"

#include "core/api/object_entry.h"
#include "ui/items/private/private_msg_item_ctrl.h"
#include "ui/items/private/private_msg_item_data.h"

HRESULT CPrivateMsgItemFactory::CreateItemData(IMVData* record, ISkribItemData** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto data = com::Make<CPrivateMsgItemData>();
  if (FAILED(data->Init(record))) return E_FAIL;
  *out = ComPtr<ISkribItemData>(data.get()).Detach();
  return S_OK;
}

HRESULT CPrivateMsgItemFactory::CreateItemCtrl(ILWFrame* list, IMVData*, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto row = com::Make<CPrivateMsgItemCtrl>();
  if (FAILED(row->OnCreate(list, nullptr))) {
    row->Destroy();
    return E_FAIL;
  }
  *out = ComPtr<IUnknown>(row->Identity()).Detach();
  return S_OK;
}

SKRIB_OBJECT_ENTRY(CPrivateMsgItemFactory);
