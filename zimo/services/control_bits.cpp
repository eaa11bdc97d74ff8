#include "zimo/services/control_bits.h"

#include <bitset>

#include "platform/com/object.h"
#include "zimo/core/extension_registry.h"

namespace zimo {
namespace {

constexpr DWORD kCtrlBitOffAtStart = 245;

class CControlBits final : public com::Object<IHostControlBits> {
 public:
  // A new client starts with every feature switched on, and message bodies fetched by
  // the plug-in itself rather than through the host; the servers change bits with their pushes.
  explicit CControlBits(ExtensionRegistry* listeners) : listeners_(listeners) {
    bits_.set();
    bits_.reset(kCtrlBitOffAtStart);
  }

  HRESULT IsBitOn(DWORD bit, BOOL* on) override {
    if (!on) return E_POINTER;
    if (bit > kMaxBit) return E_INVALIDARG;
    *on = bits_.test(bit) ? TRUE : FALSE;
    return S_OK;
  }

  HRESULT SetBit(DWORD bit, BOOL on) override {
    if (bit > kMaxBit) return E_INVALIDARG;
    if (bits_.test(bit) == static_cast<bool>(on)) return S_FALSE;
    bits_.set(bit, on != FALSE);
    listeners_->Fire<IMVServerCtrlBitEvt>([&](IMVServerCtrlBitEvt* sink) { sink->OnCtrlBitChanged(bit); });
    return S_OK;
  }

 private:
  ExtensionRegistry* listeners_;
  std::bitset<kMaxBit + 1> bits_;
};

}  // namespace

ComPtr<IHostControlBits> MakeControlBits(ExtensionRegistry* listeners) { return com::Make<CControlBits>(listeners); }

}  // namespace zimo
