#pragma once
// The extension managers of the host's own windows (the buddy list, menus, cards,
// chat and group windows): made from the manifest's list on first use, each once,
// with OnInit, and let go with OnExit when the windows close. UI thread only.

#include <functional>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/services/host_ext_mgr.h"
#include "zimo/core/manifest.h"

namespace zimo {

class CHostCore;

class ExtManagers {
 public:
  explicit ExtManagers(CHostCore* core) : core_(core) {}

  /// Calls `fn` with the object of every manager that answers `point` and `I`, in
  /// manifest order; with a `frame`, only the managers made for that kind of window.
  template <class I>
  void Each(REFGUID point, const std::function<void(I*)>& fn, HostFrame frame = HostFrame::kAny) {
    for (const Made& made : Managers()) {
      if (frame != HostFrame::kAny && made.frame != HostFrame::kAny && made.frame != frame) continue;
      const ComPtr<ISkribExtensionProvider>& manager = made.manager;
      ComPtr<IUnknown> object;
      if (FAILED(manager->GetExtension(point, GUID_NULL, 0, object.PutVoid())) || !object) continue;
      ComPtr<I> typed;
      if (SUCCEEDED(object->QueryInterface(I::kIid, typed.PutVoid())) && typed) fn(typed.get());
    }
  }
  /// OnExit on every manager made; later look-ups make none.
  void Stop();

 private:
  struct Made {
    ComPtr<ISkribExtensionProvider> manager;
    HostFrame frame;
  };
  const std::vector<Made>& Managers();

  CHostCore* core_;
  std::vector<Made> managers_;
  bool made_ = false;
  bool stopped_ = false;
};

}  // namespace zimo
