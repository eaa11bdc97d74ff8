// The window that addresses a user without a source message: the user's nick in
// the title, "@account " ready in the edit, and an ordinary broadcast sent.

#include "core/api/guid_evt.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "ui/publish/publishing_wnd.h"

namespace publish {

class CEmptyReplyWnd final : public com::Containable<CPublishingWnd> {
 public:
  static constexpr CLSID kClsid = CLSID_EmptyReplyWnd;

  HRESULT CreateParts(IMVData* record) override {
    if (!record) return E_INVALIDARG;
    ReportPage(ESKPAGE_DIALOG);
    if (FAILED(CreateBase(u"BroadcastWnd", record))) return E_FAIL;
    // The window closes after its one message: the broadcast window's pin has no use here.
    ComPtr<ILWControl> pin;
    if (lw::FindChildAs(SelfFrame(), u"NotCloseButton", &pin)) pin->SetHidden(TRUE);
    const std::u16string account = record->Value(InputWndKey::kAccount), nick = record->Value(InputWndKey::kNick);
    // Without the account or the nick the window opens as a plain broadcast.
    if (account.empty() || nick.empty()) return S_OK;
    CFmtString fmt;
    fmt.PropertyStr(u"SKRIB_NICK", nick);
    SetTitleText(std::u16string(fmt.DoFormat(LoadPluginString(u"Skrib_TitleFmt_Reply"))));
    edit()->SetText(u"@" + account + u" ");
    edit()->SetSel(-1, -1);
    UpdateCounter();
    return S_OK;
  }

 protected:
  HRESULT CanSend(BOOL* out) override {
    LONG length = 0;
    if (edit()) edit()->GetMsgLength(&length, TRUE);
    return Answer(out, length > 0);
  }
  HRESULT OnAttachmentsChanged(BOOL pictures, BOOL video, DWORD) override {
    ApplyAttachmentStyle(pictures, video, u"com.mirevo.skrib:Skrib_InputWindow_BroadCast",
                         u"com.mirevo.skrib:Skrib_InputWindow_BroadCastWithImage");
    return S_OK;
  }
  HRESULT FillPublishRecord(IMVData* request) override {
    FireGuidEvent(kSentEvent, 0, 1);
    if (request) request->Set(kType, kTypeBroadcast);
    return S_OK;
  }

 private:
  static constexpr Key<BYTE> kType{u"cType"};
  static constexpr BYTE kTypeBroadcast = 1;
  static constexpr GUID kSentEvent = "F1981347-65C4-4BD1-8079-1DB593381201"_guid;
};
SKRIB_OBJECT_ENTRY(CEmptyReplyWnd);

}  // namespace publish
