#include "zimo/services/chat_settings.h"

#include "platform/com/object.h"

namespace zimo {
namespace {

// Above the numbers of the shared options, so that no option of the plug-in meets it.
constexpr DWORD kFaceShortcutOption = 0x10011;
constexpr DWORD kCaptureStateOption = 0x10012;
constexpr DWORD kContactNameOption = 0x10013;

class CChatSettings final : public com::Object<IHostChatSettings> {
 public:
  explicit CChatSettings(ComPtr<IHostValueService> options) : options_(std::move(options)) {}

  // On until the user switches it off.
  HRESULT GetFaceShortcut(BOOL* out) override {
    if (!out) return E_POINTER;
    DWORD on = TRUE;
    if (options_) options_->QueryValue(kFaceShortcutOption, 0, &on);
    *out = on ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT SetFaceShortcut(BOOL on) override {
    const DWORD value = on ? TRUE : FALSE;
    return options_ ? options_->SetValue(kFaceShortcutOption, 0, &value) : E_FAIL;
  }
  HRESULT GetCaptureState(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = 0;
    if (options_) options_->QueryValue(kCaptureStateOption, 0, out);
    return S_OK;
  }
  HRESULT GetContactNameMode(BYTE* out) override {
    if (!out) return E_POINTER;
    DWORD mode = 0;
    if (options_) options_->QueryValue(kContactNameOption, 0, &mode);
    *out = static_cast<BYTE>(mode);
    return S_OK;
  }
  HRESULT SetContactNameMode(BYTE mode) override {
    const DWORD value = mode;
    return options_ ? options_->SetValue(kContactNameOption, 0, &value) : E_FAIL;
  }

 private:
  ComPtr<IHostValueService> options_;
};

}  // namespace

ComPtr<IHostChatSettings> MakeChatSettings(ComPtr<IHostValueService> options) {
  return com::Make<CChatSettings>(std::move(options));
}

}  // namespace zimo
