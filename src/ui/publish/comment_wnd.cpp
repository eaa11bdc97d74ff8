// The window that comments on a message, and with the relay box ticked also
// rebroadcasts it. A comment on a rebroadcast or comment continues its chain.

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "ui/publish/quoted_wnd.h"

namespace publish {

class CCommentWnd final : public com::Containable<CQuotedInputWnd> {
 public:
  static constexpr CLSID kClsid = CLSID_CommentWnd;

  HRESULT CreateParts(IMVData* record) override {
    if (!record) return E_INVALIDARG;
    static constexpr Kind kKind{.type = kTypeComment,
                                .send_title = u"Skrib_Comment_SendBtn_Title",
                                .title = u"Skrib_Title_Comment",
                                .open_report = u"0x8002506",
                                .media = true,
                                .links = true,
                                .chain = true,
                                .web_detail = true,
                                .sent_event = "C26506BA-7473-47AE-BA7A-1085C5FECA62"_guid};
    relay_default_ = record->Value(InputWndKey::kFromTips, BOOL{TRUE}) != FALSE;
    if (FAILED(CreateQuoted(kKind, record))) return E_FAIL;
    ShowRelayCheck(relay_default_);
    InsertChain(edit(), quote());
    // Sending waits until the user writes something of his own or ticks the relay box.
    initial_ = Text();
    UpdateCounter();
    FireReport(u"0x8001ef7");
    return S_OK;
  }

 protected:
  HRESULT HasClearButton(BOOL* out) override { return Answer(out, true); }
  HRESULT CanSend(BOOL* out) override {
    if (IsRelayChecked()) return Answer(out, true);
    LONG length = 0;
    if (edit()) edit()->GetMsgLength(&length, TRUE);
    return Answer(out, length > 0 && Text() != initial_);
  }
  HRESULT FillPublishRecord(IMVData* request) override {
    CQuotedInputWnd::FillPublishRecord(request);
    if (!request) return E_INVALIDARG;
    FireReport(u"0x8001f94");
    if (relay_default_) FireReport(u"0x800218d");
    const bool relay = request->Value(kRelayCheck) != FALSE;
    if (relay) {
      FireReport(u"0x8001f95");
    } else if (relay_default_) {
      FireReport(u"0x800218c");
    }
    request->Set(kType, relay ? kTypeRebroadcast : kTypeComment);
    return S_OK;
  }

 private:
  static constexpr BYTE kTypeRebroadcast = 2;
  static constexpr BYTE kTypeComment = 7;
  static constexpr Key<BYTE> kType{u"cType"};
  static constexpr Key<BOOL> kRelayCheck{u"bRelayCheck"};

  bool relay_default_ = true;
  std::u16string initial_;
};
SKRIB_OBJECT_ENTRY(CCommentWnd);

}  // namespace publish
