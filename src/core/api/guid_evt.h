#pragma once
// An event that is nothing but its id: "this happened" for whoever listens, such as
// the usage counters. Fired to every listener in registration order.

#include "platform/com/unknown.h"

struct ISkribGuidEvt : IUnknown {
  static constexpr GUID kIid = "AD5B01B7-8CA6-4E7E-AF40-B17D1AA982FE"_guid;

  /// `param` and `flag` travel as the firing site gives them (0 and 1 as a rule).
  virtual HRESULT FireEvent(REFGUID event, DWORD param, DWORD flag) = 0;

 protected:
  ~ISkribGuidEvt() = default;
};

/// FireEvent(event, param, flag) to every listener.
void FireGuidEvent(REFGUID event, DWORD param = 0, DWORD flag = 1);
