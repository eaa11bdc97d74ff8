#pragma once
// Events known only by an id: any component fires one to every listener, in
// registration order, with two plain arguments whose meaning goes with the id.

#include "platform/com/unknown.h"

struct ISkribGuidEvt : IUnknown {
  static constexpr GUID kIid = "AD5B01B7-8CA6-4E7E-AF40-B17D1AA982FE"_guid;

  /// The result is ignored.
  virtual HRESULT FireEvent(REFGUID event, DWORD_PTR wparam, DWORD_PTR lparam) = 0;

 protected:
  ~ISkribGuidEvt() = default;
};
