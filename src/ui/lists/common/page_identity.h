#pragma once
// The identity that the page manager gives a page of named lists: its type, its
// key and its title, kept as given.

#include <string>

#include "platform/com/bstr.h"
#include "ui/shell/api/page_ctrl.h"

namespace lists_ui {

class PageIdentity : public ISkribPageCtrl {
 public:
  HRESULT GetPageType(ESKPAGE_TYPE* out) override {
    if (!out) return E_INVALIDARG;
    *out = type_;
    return S_OK;
  }
  HRESULT SetPageType(ESKPAGE_TYPE type) override {
    type_ = type;
    return S_OK;
  }
  HRESULT GetPageKey(UINT64* out) override {
    if (!out) return E_INVALIDARG;
    *out = key_;
    return S_OK;
  }
  HRESULT SetPageKey(UINT64 key) override {
    key_ = key;
    return S_OK;
  }
  HRESULT GetPageTitle(BSTR* out) override { return CMVBSTR(title_).CopyTo(out); }
  HRESULT SetPageTitle(LPCWSTR title) override {
    title_ = title ? title : u"";
    return S_OK;
  }

 protected:
  ~PageIdentity() = default;

 private:
  ESKPAGE_TYPE type_{};
  UINT64 key_ = 0;
  std::u16string title_;
};

}  // namespace lists_ui
