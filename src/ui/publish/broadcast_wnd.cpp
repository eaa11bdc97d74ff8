// The window of a new broadcast: the edit starts with the caller's text.

#include "core/api/object_entry.h"
#include "ui/publish/input_wnd_base.h"
#include "ui/publish/publish_failure.h"

namespace publish {

class CBroadcastWnd final : public CSkribInputWndBase {
 public:
  static constexpr CLSID kClsid = CLSID_BroadcastWnd;

  HRESULT OnCreate(ILWElement* /*parent*/, IMVData* record) override {
    if (FAILED(CreateBase(u"BroadcastWnd", record))) return E_FAIL;
    const std::u16string text = record->Value(InputWndKey::kInitContent);
    if (!text.empty()) edit()->InsertText(text, nullptr);
    return S_OK;
  }

 protected:
  void FillPublishRecord(IMVData* request) override { request->Set(kType, kTypeBroadcast); }
  const char16_t* GetSendFailureText(BYTE kind, IMVData* reply) override { return PublishFailureText(kind, reply); }
  std::u16string GetSendTip(DWORD mode) override { return PublishSendTip(mode); }

 private:
  static constexpr Key<BYTE> kType{u"cType"};
  static constexpr BYTE kTypeBroadcast = 1;
};
SKRIB_OBJECT_ENTRY(CBroadcastWnd);

}  // namespace publish
