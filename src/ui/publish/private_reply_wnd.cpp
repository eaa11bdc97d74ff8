// The window of a private message to a receiver named in the window itself. The
// receiver edit checks him with the server; only a verified receiver can be sent
// to, and until then the result area says why not.

#include "core/api/core.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "net/api/cs_callback_sink.h"
#include "social/api/fans_list_mgr.h"
#include "ui/publish/api/recver_edit.h"
#include "ui/publish/private_result.h"
#include "ui/publish/publishing_wnd.h"

namespace publish {

class CPrivateReplyWnd final : public com::Containable<CPublishingWnd> {
 public:
  static constexpr CLSID kClsid = CLSID_PrivateReplyWnd;

  ~CPrivateReplyWnd() override {
    recver_events_.Reset();
    own_events_.DisconnectAll();
  }

  HRESULT CreateParts(IMVData* record) override {
    if (!record) return E_INVALIDARG;
    if (FAILED(CreateBase(u"PrivateReplyWnd", record))) return E_FAIL;
    recver_events_->SetHandler(&CPrivateReplyWnd::OnRecverEditEvent);
    // Without the panel the window stays without a receiver and can never send.
    if (ComPtr<ILWFrame> panel = BuildPrivateMsgPanel()) {
      lw::FindChildAs(panel.get(), u"InputUsername", &recver_);
      lw::FindChildAs(panel.get(), u"InputMsgClose", &clear_recver_);
    }
    if (recver_ && clear_recver_) {
      const DWORD uin = record->Value(InputWndKey::kUin);
      recver_->AddCheckListener(recver_events_.get());
      const std::u16string account = record->Value(InputWndKey::kAccountId);
      if (record->Find(InputWndKey::kAccountId.name)) {
        SKLOG(3, u"Skrib|Private", u"CPrivateReplyWnd::Create account = %s", account.c_str());
        recver_->SetAccountID(account);
      } else {
        recver_->SetRecverUin(uin);
        SKLOG(3, u"Skrib|Private", u"%u", static_cast<unsigned>(uin));
      }
      clear_recver_->SetHidden(RecverText().empty());
      own_events_.Connect(clear_recver_.get(), ControlEvent::kClick, &CPrivateReplyWnd::OnClearRecver);
    }
    SetTitleText(LoadPluginString(u"Skrib_TitlePrivateReply"));
    FireReport(u"0x8002508");
    if (ComPtr<IFansListMgr> fans = Util::Core::GetService<IFansListMgr>()) fans->UpdateFansList();
    UpdateCounter();
    return S_OK;
  }

 protected:
  // A private message carries no topic and names nobody.
  HRESULT IsTopicEnabled(BOOL* out) override { return Answer(out, false); }
  HRESULT IsAtEnabled(BOOL* out) override { return Answer(out, false); }
  HRESULT CanSend(BOOL* out) override {
    LONG length = 0;
    if (edit()) edit()->GetMsgLength(&length, TRUE);
    return Answer(out, length > 0 && VerifiedUin() != 0);
  }
  HRESULT IsCounterHidden(BOOL* out) override {
    return Answer(out, VerifiedUin() == 0 && ShowPrivateResult(this, check_));
  }
  HRESULT IsImageCutLineShown(BOOL* out) override { return Answer(out, false); }
  // The new style may move the window's parts: it lays itself out again.
  HRESULT OnAttachmentsChanged(BOOL pictures, BOOL video, DWORD) override {
    ApplyAttachmentStyle(pictures, video, kAnswerStyle, kAnswerWithPicturesStyle);
    if (ILWFrame* self = SelfFrame()) self->UpdateLayout();
    return S_OK;
  }
  HRESULT FillPublishRecord(IMVData* request) override {
    FireGuidEvent(kPrivateSentEvent, 0, 1);
    if (!request) return E_INVALIDARG;
    request->Set(kType, kTypePrivate);
    request->Set(kRootId, UINT64{0});
    request->Set(kParentId, UINT64{0});
    request->Set(kRootSender, DWORD{0});
    request->Set(kParentSender, VerifiedUin());
    return S_OK;
  }

 private:
  static constexpr BYTE kTypePrivate = 3;
  static constexpr GUID kPrivateSentEvent = "0C08C6B6-C3AE-4E94-9AED-490AC23C0CE1"_guid;
  static constexpr Key<BYTE> kType{u"cType"};
  static constexpr Key<UINT64> kRootId{u"n64RootID"};
  static constexpr Key<UINT64> kParentId{u"n64ParentID"};
  static constexpr Key<DWORD> kRootSender{u"dwRootSenderUin"};
  static constexpr Key<DWORD> kParentSender{u"dwParentSenderUin"};

  DWORD VerifiedUin() const {
    DWORD uin = 0;
    if (recver_) recver_->GetVerifiedUin(&uin);
    return uin;
  }
  std::u16string RecverText() const {
    std::u16string text;
    if (recver_) recver_->GetText(&text);
    return text;
  }

  HRESULT OnRecverEditEvent(LONG result, UINT_PTR, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return E_FAIL;
    switch (record->Value(RecverEditKey::kType, BYTE{0xFF})) {
      case kRecverEditChanged:
        check_ = kRecverUnchecked;
        if (clear_recver_) clear_recver_->SetHidden(RecverText().empty());
        UpdateCounter();  // a changed receiver is no longer verified
        break;
      case kRecverEditChecked:
        check_ = record->Value(RecverEditKey::kCheckResult, BYTE{kRecverUnchecked});
        UpdateCounter();
        break;
      case kRecverEditCandidateTaken:
        edit()->SetFocus();
        break;
      default:
        break;
    }
    return S_OK;
  }

  void OnClearRecver(IMVData*) {
    recver_->SetText(u"");
    recver_->SetFocus();
    recver_->Enable(TRUE);
  }

  BYTE check_ = kRecverUnchecked;
  ComPtr<ISkribRecverEdit> recver_;
  ComPtr<ILWControl> clear_recver_;
  CCallbackSinkHolder<CallbackKeySink<CPrivateReplyWnd>> recver_events_{this};
  CControlEventSink<CPrivateReplyWnd> own_events_{this};

  friend class CallbackKeySink<CPrivateReplyWnd>;
};
SKRIB_OBJECT_ENTRY(CPrivateReplyWnd);

}  // namespace publish
