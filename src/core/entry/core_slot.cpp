/*
 * Keeps the host core as a plain pointer and gives it out through GetPluginCore.
 */
#include "core/entry/core_slot.h"

#include "core/api/core.h"

namespace core {

namespace {

IMVCore* g_core = nullptr;  // UI thread only

}  // namespace

void SetCoreSlot(IMVCore* core) { g_core = core; }

IMVCore* CoreSlot() { return g_core; }

}  // namespace core

namespace SKCommon::API {

BOOL GetPluginCore(IMVCore** out) {
  IMVCore* core = core::CoreSlot();
  if (!core || !out) return FALSE;
  // The caller gets a counted reference, so its pointer does not depend on the slot staying
  // filled.
  return SUCCEEDED(ComPtr<IMVCore>(core).CopyTo(out)) ? TRUE : FALSE;
}

}  // namespace SKCommon::API
