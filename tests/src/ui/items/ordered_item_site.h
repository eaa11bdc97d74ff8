#pragma once
// The item manager site as another vendor's manager sees it: by the order of its operations, with names of its own.

#include "platform/lw/api/panel.h"

struct OrderedItemMgrSite : IUnknown {
  virtual HRESULT ItemContainer(ILWPanel** out) = 0;
  virtual HRESULT Options(DWORD* out) = 0;
  virtual HRESULT ItemsLoaded(int result) = 0;
  virtual HRESULT AttachRow(IUnknown* row) = 0;
  virtual HRESULT Fifth() = 0;
  virtual HRESULT Sixth() = 0;
  virtual HRESULT Seventh() = 0;
  virtual HRESULT PageType(DWORD* out) = 0;
};

// Calls a site through that foreign declaration of its table, as the other manager does. The object is not of the
// declaration's type, which is the point, so the sanitizer's check of the object's type is off for these calls.
class OrderedSiteCaller {
 public:
  explicit OrderedSiteCaller(IUnknown* site) : site_(reinterpret_cast<OrderedItemMgrSite*>(site)) {}
  OrderedSiteCaller* operator->() { return this; }

#define SKRIB_FOREIGN_CALL __attribute__((no_sanitize("vptr")))
  SKRIB_FOREIGN_CALL HRESULT ItemContainer(ILWPanel** out) { return site_->ItemContainer(out); }
  SKRIB_FOREIGN_CALL HRESULT Options(DWORD* out) { return site_->Options(out); }
  SKRIB_FOREIGN_CALL HRESULT ItemsLoaded(int result) { return site_->ItemsLoaded(result); }
  SKRIB_FOREIGN_CALL HRESULT AttachRow(IUnknown* row) { return site_->AttachRow(row); }
  SKRIB_FOREIGN_CALL HRESULT Fifth() { return site_->Fifth(); }
  SKRIB_FOREIGN_CALL HRESULT Sixth() { return site_->Sixth(); }
  SKRIB_FOREIGN_CALL HRESULT Seventh() { return site_->Seventh(); }
  SKRIB_FOREIGN_CALL HRESULT PageType(DWORD* out) { return site_->PageType(out); }
#undef SKRIB_FOREIGN_CALL

 private:
  OrderedItemMgrSite* site_;
};
