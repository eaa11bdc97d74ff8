// Follows the server's thumbnail switch: every change of the control bits copies
// bit 173 into the persistent setting that the picture thumbnails read.

#include "core/api/object_entry.h"
#include "core/api/settings.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/services/control_bits.h"
#include "platform/services/skrib_extension_provider.h"

namespace {

constexpr char16_t kThumbnailSetting[] = u"cThumbnailEnlable";

/// The entry's own interface; it adds nothing to the extension item.
struct IServerCtrlBitExtEntry : ISkribExtensionItem {
  using Parent = ISkribExtensionItem;
  static constexpr GUID kIid = "F4DEC9BD-F855-4399-92E6-341E73ED71C1"_guid;

 protected:
  ~IServerCtrlBitExtEntry() = default;
};

// What the host calls. It needs nothing of the entry, so it may outlive it.
class CCtrlBitSink final : public com::Object<IMVServerCtrlBitEvt> {
 public:
  HRESULT OnCtrlBitChanged(DWORD) override {
    SKCommon::API::SetSettingBool(kThumbnailSetting, Util::Misc::IsServerControlBitOn(kCtrlBitThumbnails));
    return S_OK;
  }
  HRESULT OnReserved1() override { return S_OK; }
  HRESULT OnReserved2() override { return S_OK; }
};

class CServerCtrlBitExtEntry final : public com::Object<IServerCtrlBitExtEntry, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "A8C84F26-E7E4-4982-B52D-F9F31CA38B58"_guid;

  HRESULT GetExtension(REFIID, REFCLSID, DWORD_PTR, void** out) override {
    if (!out) return E_INVALIDARG;
    return sink_->QueryInterface(IMVServerCtrlBitEvt::kIid, out);
  }

 private:
  ComPtr<CCtrlBitSink> sink_ = com::Make<CCtrlBitSink>();
};

SKRIB_OBJECT_ENTRY(CServerCtrlBitExtEntry);

}  // namespace
