#pragma once
// The @me timeline's own interface, which the page manager creates it by.

#include "platform/lw/api/control.h"

struct ISkribAtMePageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "9DABBBA8-44BE-49D9-A38A-A1B61D919C02"_guid;

  /// TRUE unless the list is scrolled: while its view shows a vertical bar, whether
  /// the bar stands at the top. E_FAIL without `out`.
  virtual HRESULT IsListAtTop(BOOL* out) = 0;

 protected:
  ~ISkribAtMePageCtrl() = default;
};
