#pragma once
// The tagged value of dispatch calls, kept to the kinds the program passes:
// empty, 32-bit signed and unsigned numbers, BOOL, BSTR and interfaces.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/corekit/export.h"

using VARTYPE = WORD;
using VARIANT_BOOL = SHORT;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_UI4 = 19,
};

inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    LONG lVal;
    ULONG ulVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    UINT64 reserved = 0;
  };
};

void VariantInit(VARIANT* v);
/// Frees what `v` owns (the BSTR, the interface reference) and leaves it empty.
COREKIT_EXPORT HRESULT VariantClear(VARIANT* v);
/// Clears `dst` and makes it an independent copy of `src`.
COREKIT_EXPORT HRESULT VariantCopy(VARIANT* dst, const VARIANT* src);

/// Owns one VARIANT.
class CMVVariant : public VARIANT {
 public:
  CMVVariant() = default;
  explicit CMVVariant(LONG v) { Set(VT_I4).lVal = v; }
  explicit CMVVariant(ULONG v) { Set(VT_UI4).ulVal = v; }
  explicit CMVVariant(bool v) { Set(VT_BOOL).boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; }
  /// Copies the text into a new BSTR.
  explicit CMVVariant(std::u16string_view text) { Set(VT_BSTR).bstrVal = CMVBSTR(text).Detach(); }
  /// Takes a new reference on `p`.
  explicit CMVVariant(IUnknown* p) {
    Set(VT_UNKNOWN).punkVal = p;
    if (p) p->AddRef();
  }
  // NOLINTNEXTLINE(bugprone-copy-constructor-init): the copy starts empty; VariantCopy takes its own references
  CMVVariant(const CMVVariant& o) : VARIANT() { VariantCopy(this, &o); }
  CMVVariant& operator=(const CMVVariant& o) {
    if (this != &o) VariantCopy(this, &o);
    return *this;
  }
  ~CMVVariant() { VariantClear(this); }

 private:
  VARIANT& Set(VARTYPE t) {
    vt = t;
    return *this;
  }
};
