#pragma once
// What every page of the microblog tab supplies: its identity and its title. Page
// classes add their own operations after these.

#include "core/api/page_type.h"
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct ISkribPageCtrl : IUnknown {
  static constexpr GUID kIid = "8E556178-3FD9-454D-9E16-746D4F9A409C"_guid;

  virtual HRESULT GetPageType(ESKPAGE_TYPE* out) = 0;
  virtual HRESULT SetPageType(ESKPAGE_TYPE type) = 0;
  virtual HRESULT GetPageKey(UINT64* out) = 0;
  virtual HRESULT SetPageKey(UINT64 key) = 0;
  /// A new string the caller frees.
  virtual HRESULT GetPageTitle(BSTR* out) = 0;
  virtual HRESULT SetPageTitle(LPCWSTR title) = 0;

 protected:
  ~ISkribPageCtrl() = default;
};
