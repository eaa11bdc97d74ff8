// The window that rebroadcasts a message: the message (or, for a rebroadcast, its
// origin) above the edit, and the chain of the one who passed it on in the edit,
// the caret in front of it.

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "ui/publish/publish_failure.h"
#include "ui/publish/quoted_wnd.h"
#include "ui/publish/send_mode.h"

namespace publish {

class CReBroadcastWnd final : public com::Containable<CQuotedInputWnd> {
 public:
  static constexpr CLSID kClsid = CLSID_ReBroadcastWnd;

  HRESULT CreateParts(IMVData* record) override {
    if (!record) return E_INVALIDARG;
    static constexpr Kind kKind{.type = 2,
                                .send_title = u"Skrib_Rebroadcast_SendBtn_Title",
                                .title = u"Skrib_Title_ReBroadcast",
                                .open_report = u"0x8002502",
                                .media = true,
                                .links = true,
                                .chain = true,
                                .web_detail = true,
                                .sent_event = "A5144AB1-F813-4EF9-85B6-2B2057CF4468"_guid};
    // A text given by the caller goes out as it stands: no topic and no face go in.
    editable_ = record->Value(InputWndKey::kEnableEdit, BOOL{TRUE}) != FALSE;
    if (FAILED(CreateQuoted(kKind, record))) return E_FAIL;
    const std::u16string text = record->Value(InputWndKey::kInitContent);
    if (!text.empty()) {
      edit()->EnableMentions(FALSE);
      edit()->SetText(text);
      edit()->EnableMentions(TRUE);
    }
    if (!editable_) edit()->SetReadOnly(TRUE);
    InsertChain(edit(), quote());
    UpdateCounter();
    return S_OK;
  }

 protected:
  HRESULT IsTopicEnabled(BOOL* out) override { return Answer(out, editable_); }
  HRESULT IsFaceEnabled(BOOL* out) override { return Answer(out, editable_); }
  HRESULT HasClearButton(BOOL* out) override { return Answer(out, true); }
  HRESULT CanSend(BOOL* out) override { return Answer(out, true); }
  HRESULT GetSendFailureText(BYTE kind, IMVData* reply, BSTR* out) override {
    return AnswerText(out, LoadPluginString(PublishFailureText(kind, reply)));
  }
  HRESULT GetSendTip(DWORD mode, BSTR* out) override { return AnswerText(out, PublishSendTip(mode)); }
  HRESULT GetSendModeTexts(BSTR* enter, BSTR* ctrl_enter) override { return PublishSendModeTexts(enter, ctrl_enter); }

 private:
  bool editable_ = true;
};
SKRIB_OBJECT_ENTRY(CReBroadcastWnd);

}  // namespace publish
