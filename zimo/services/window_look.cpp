/*
 * Keeps two on/off switches, window animations and the plain look, in the host's option service.
 * Both classes go through ReadSwitch and WriteSwitch, so they share one default and one stored
 * form; only the plain look tells listeners of a change.
 */
#include "zimo/services/window_look.h"

#include "platform/com/object.h"
#include "platform/services/host_appearance_evt.h"
#include "zimo/core/extension_registry.h"

namespace zimo {
namespace {

// Above the numbers of the shared options, so that no option of the plug-in meets them.
constexpr DWORD kAnimationsOption = 0x10013;
constexpr DWORD kPlainLookOption = 0x10014;

// A switch that is on until the user turns it off.
BOOL ReadSwitch(IHostValueService* options, DWORD id) {
  // Starts as TRUE and the query's result is not looked at: without a service, or when the query
  // leaves `on` alone, the switch reads as on.
  DWORD on = TRUE;
  if (options) options->QueryValue(id, 0, &on);
  return on ? TRUE : FALSE;
}

// Any nonzero `on` is stored as TRUE. Without a service nothing can be kept, and the caller gets
// E_FAIL.
HRESULT WriteSwitch(IHostValueService* options, DWORD id, BOOL on) {
  const DWORD value = on ? TRUE : FALSE;
  return options ? options->SetValue(id, 0, &value) : E_FAIL;
}

class CWindowEffects final : public com::Object<IHostWindowEffects> {
 public:
  explicit CWindowEffects(ComPtr<IHostValueService> options) : options_(std::move(options)) {}

  HRESULT AreAnimationsOn(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = ReadSwitch(options_.get(), kAnimationsOption);
    return S_OK;
  }
  HRESULT SetAnimationsOn(BOOL on) override { return WriteSwitch(options_.get(), kAnimationsOption, on); }

 private:
  ComPtr<IHostValueService> options_;
};

class CAppearance final : public com::Object<IHostAppearance> {
 public:
  CAppearance(ComPtr<IHostValueService> options, ExtensionRegistry* listeners)
      : options_(std::move(options)), listeners_(listeners) {}

  HRESULT IsPlainLook(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = ReadSwitch(options_.get(), kPlainLookOption);
    return S_OK;
  }
  HRESULT SetPlainLook(BOOL plain) override {
    // Both sides are brought to TRUE or FALSE first, so a `plain` of 5 equals a stored 1. Setting
    // the look it already has writes nothing and fires nothing.
    if (ReadSwitch(options_.get(), kPlainLookOption) == (plain ? TRUE : FALSE)) return S_FALSE;
    const HRESULT hr = WriteSwitch(options_.get(), kPlainLookOption, plain);
    if (FAILED(hr)) return hr;
    // Fired after the write because the event carries no value: a listener that calls IsPlainLook
    // from its handler must read the new one.
    if (listeners_) listeners_->Fire<IHostAppearanceEvt>([](IHostAppearanceEvt* sink) { sink->OnAppearanceChanged(); });
    return S_OK;
  }

 private:
  ComPtr<IHostValueService> options_;
  ExtensionRegistry* listeners_;
};

}  // namespace

ComPtr<IHostWindowEffects> MakeWindowEffects(ComPtr<IHostValueService> options) {
  return com::Make<CWindowEffects>(std::move(options));
}

ComPtr<IHostAppearance> MakeAppearance(ComPtr<IHostValueService> options, ExtensionRegistry* listeners) {
  return com::Make<CAppearance>(std::move(options), listeners);
}

}  // namespace zimo
