#include "platform/com/variant.h"

void VariantInit(VARIANT* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->reserved = 0;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_POINTER;
  switch (v->vt) {
    case VT_BSTR:
      SysFreeString(v->bstrVal);
      break;
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    case VT_EMPTY:
    case VT_I4:
    case VT_UI4:
    case VT_BOOL:
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dst, const VARIANT* src) {
  if (!dst || !src) return E_POINTER;
  if (dst == src) return S_OK;
  HRESULT hr = VariantClear(dst);
  if (FAILED(hr)) return hr;
  switch (src->vt) {
    case VT_BSTR:
      dst->bstrVal = src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
      if (src->bstrVal && !dst->bstrVal) return E_OUTOFMEMORY;
      break;
    case VT_UNKNOWN:
      dst->punkVal = src->punkVal;
      if (dst->punkVal) dst->punkVal->AddRef();
      break;
    case VT_EMPTY:
    case VT_I4:
    case VT_UI4:
    case VT_BOOL:
      dst->reserved = src->reserved;
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  dst->vt = src->vt;
  return S_OK;
}
