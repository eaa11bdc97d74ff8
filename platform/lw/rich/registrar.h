#pragma once
// Registers a framework kind with the factory when the library loads, by its id
// and a layout tag, so that adding a kind never means editing a central list.

#include "platform/com/com_ptr.h"
#include "platform/lw/api/factory.h"

namespace lw {

struct KindRegistrar {
  using Make = ComPtr<IUnknown> (*)();
  KindRegistrar(const GUID& id, const char16_t* tag, Make make) {
    Util::LW::RegisterClass(id, tag, [make](REFIID iid, void** out) -> HRESULT {
      ComPtr<IUnknown> obj = make();
      return obj ? obj->QueryInterface(iid, out) : E_FAIL;
    });
  }
};

}  // namespace lw
