#include "data/api/business_data.h"
#include "data/api/data_center.h"

namespace {

ComPtr<IMVData> QueryBusiness(UINT64 key) {
  ComPtr<IMVDataCenterMgr> center;
  ComPtr<IMVData> record;
  if (QueryDataCenterMgr(center.Put())) center->QueryData(kStoreBusiness, key, record.Put());
  return record;
}

}  // namespace

BOOL QueryBusinessDataFlag(WORD type) {
  if (!BusinessPageBit(type)) return FALSE;
  ComPtr<IMVData> flags = QueryBusiness(kBusinessFlags);
  return flags && (flags->Value(BusinessKey::kFlags) & BusinessPageBit(type)) ? TRUE : FALSE;
}

HRESULT QueryBusinessDataElements(WORD type, IMVData** out) {
  if (!BusinessPageBit(type) || !out) return E_INVALIDARG;
  ComPtr<IMVData> flags = QueryBusiness(kBusinessFlags);
  if (!flags || !(flags->Value(BusinessKey::kFlags) & BusinessPageBit(type))) return kBusinessNotSupported;
  ComPtr<IMVData> all = QueryBusiness(kBusinessReply);
  ComPtr<IMVArray> elements;
  if (!all || !all->Get(BusinessKey::kElements, &elements) || !elements) return E_FAIL;
  for (DWORD i = 0; i < elements->GetCount(); ++i) {
    ComPtr<IMVData> element;
    if (elements->GetAt(i, &element) && element && element->Value(BusinessKey::kDataType, WORD{0xFFFF}) == type) {
      *out = element.Detach();
      return S_OK;
    }
  }
  return E_FAIL;
}

BOOL IsBusinessDataUpdated(WORD type) {
  ComPtr<IMVData> record = QueryBusiness(kBusinessUpdated);
  ComPtr<IMVArray> types;
  if (!record || !record->Get(BusinessKey::kUpdated, &types) || !types) return FALSE;
  for (DWORD i = 0; i < types->GetCount(); ++i) {
    WORD t = 0;
    if (types->GetAt(i, &t) && t == type) return TRUE;
  }
  return FALSE;
}

HRESULT QueryBusinessDataKey(WORD type, MVBuffer* out) {
  ComPtr<IMVData> element;
  if (FAILED(QueryBusinessDataElements(type, element.Put())) || !element) return E_FAIL;
  if (out) element->Get(BusinessKey::kContentKey, out);
  return S_OK;
}
