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
