#pragma once
// Late-bound calls and type information. Nothing in the program calls them, but
// several interfaces extend IDispatch, so objects answer it and do nothing:
//
//   struct ISkribService : IDispatch { using Parent = IDispatch; ... };
//   class CFoo final : public com::Object<com::Dispatch<ISkribService>, com::NoClassInfo> { ... };

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

using DISPID = LONG;
using LCID = DWORD;

/// Type descriptions are never handed out; the type is named for the signatures only.
struct ITypeInfo;

struct DISPPARAMS {
  VARIANT* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  UINT cArgs = 0;
  UINT cNamedArgs = 0;
};

struct EXCEPINFO;

struct IDispatch : IUnknown {
  static constexpr GUID kIid = "00020400-0000-0000-C000-000000000046"_guid;
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPCWSTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excep, UINT* arg_err) = 0;

 protected:
  ~IDispatch() = default;
};

struct IProvideClassInfo : IUnknown {
  static constexpr GUID kIid = "B196B283-BAB4-101A-B69C-00AA00341D07"_guid;
  virtual HRESULT GetClassInfo(ITypeInfo** out) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

namespace com {

/// Implements the IDispatch slots of interface I (which extends IDispatch) inertly.
/// It stands in I's place in an object's interface list and answers I's whole chain.
template <class I>
struct Dispatch : I {
  using Parent = I;
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPCWSTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

 protected:
  ~Dispatch() = default;
};

/// IProvideClassInfo answered without type information.
struct NoClassInfo : IProvideClassInfo {
  HRESULT GetClassInfo(ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

 protected:
  ~NoClassInfo() = default;
};

}  // namespace com
