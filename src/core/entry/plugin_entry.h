#pragma once
// The object through which the host starts and stops the plug-in. Start keeps the
// core for everybody and tells the start-up listeners the plug-in's name; it
// starts nothing else, as every service is made on its first look-up.

#include "platform/com/aggregate.h"
#include "platform/com/dispatch.h"
#include "platform/services/plugin_entry.h"

class CSkribPluginEntry final : public com::Aggregable<com::Dispatch<IPluginEntry>, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "E19839A4-F6C6-460F-B5BA-4B82F5AA8631"_guid;

  explicit CSkribPluginEntry(IUnknown* outer) : Aggregable(outer) {}

  /// S_OK in every case; a null core only empties the slot.
  HRESULT Start(IMVCore* core, IUnknown* reserved) override;
  HRESULT Stop() override;

 protected:
  ~CSkribPluginEntry() override;
};
