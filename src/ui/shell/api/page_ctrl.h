#pragma once
// What every page of the microblog tab supplies: its identity and its title. Page
// classes add their own operations after these.

#include <string>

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

/// The identity half of ISkribPageCtrl, kept and answered as it was set, for the
/// side list of a UI object; a page interface derived from ISkribPageCtrl gets it
/// through CSkribPageIdentityOf<IThatPage>:
///
///   class CFooPage final : public lw::CLWControlImpl<IFooPage, CSkribPageIdentity> { ... };
template <class I = ISkribPageCtrl>
class CSkribPageIdentityOf : public I {
 public:
  HRESULT GetPageType(ESKPAGE_TYPE* out) override {
    if (!out) return E_POINTER;
    *out = page_type_;
    return S_OK;
  }
  HRESULT SetPageType(ESKPAGE_TYPE type) override {
    page_type_ = type;
    return S_OK;
  }
  HRESULT GetPageKey(UINT64* out) override {
    if (!out) return E_POINTER;
    *out = page_key_;
    return S_OK;
  }
  HRESULT SetPageKey(UINT64 key) override {
    page_key_ = key;
    return S_OK;
  }
  HRESULT GetPageTitle(BSTR* out) override {
    if (!out) return E_POINTER;
    *out = CMVBSTR(page_title_).Detach();
    return S_OK;
  }
  HRESULT SetPageTitle(LPCWSTR title) override {
    page_title_ = title ? title : u"";
    return S_OK;
  }

 protected:
  ~CSkribPageIdentityOf() = default;
  ESKPAGE_TYPE page_type() const { return page_type_; }
  UINT64 page_key() const { return page_key_; }
  const std::u16string& page_title() const { return page_title_; }

 private:
  ESKPAGE_TYPE page_type_{};
  UINT64 page_key_ = 0;
  std::u16string page_title_;
};

using CSkribPageIdentity = CSkribPageIdentityOf<>;
