#pragma once
// Listeners by interface id, in registration order. The registry holds a reference
// on each listed object until it is unregistered or the host stops. UI thread only.

#include <map>
#include <utility>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/extension_point.h"

namespace zimo {

class ExtensionRegistry {
 public:
  /// S_FALSE when the object (by identity) is listed under `point` already.
  /// `parameter` (may be null) is a record that the entry carries for the host.
  HRESULT Register(REFIID point, REFGUID filter, DWORD flags, IUnknown* object, IMVData* parameter = nullptr);
  /// S_FALSE when it was not listed.
  HRESULT Unregister(REFIID point, IUnknown* object);
  /// Lists an entry that the host made (one that creates its object on first use).
  void AddEntry(REFIID point, ComPtr<IHostExtensionEntry> entry);
  /// The entries of `point` now, in order, for one firing.
  std::vector<ComPtr<IHostExtensionEntry>> Snapshot(REFIID point) const;
  /// As Snapshot, each entry with the record it was registered with (null for none).
  std::vector<std::pair<ComPtr<IHostExtensionEntry>, ComPtr<IMVData>>> SnapshotWithParameters(REFIID point) const;
  /// The extension point object that hands out the entries of `point`; it keeps
  /// `owner` (the object holding this registry) alive.
  ComPtr<IHostExtensionPoint> Point(REFIID point, IUnknown* owner);
  /// Drops every entry. Objects released here may call Unregister; that is harmless.
  void Clear();

  /// Calls `fn` on every listener of `point` that answers I, in order.
  template <class I, class Fn>
  void Fire(Fn&& fn) const {
    for (const auto& entry : Snapshot(I::kIid)) {
      ComPtr<I> sink;
      if (SUCCEEDED(entry->GetExtensionObject(I::kIid, sink.PutVoid())) && sink) fn(sink.get());
    }
  }

 private:
  struct Listed {
    ComPtr<IHostExtensionEntry> entry;
    ComPtr<IUnknown> identity;  // null for host-made entries
    ComPtr<IMVData> parameter;
  };
  std::map<GUID, std::vector<Listed>> points_;
};

}  // namespace zimo
