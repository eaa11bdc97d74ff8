// The window that answers a private message by a private message to its sender.
// It asks the server once whether the user may write to the sender, and while the
// answer refuses, the result area says why and nothing can be sent.

#include "core/api/events.h"
#include "core/api/main_panel_evt.h"
#include "core/api/main_panel_page.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/openers/api/page_openers.h"
#include "net/api/users/cs_contacts.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"
#include "ui/base/api/msg_rich_static.h"
#include "ui/pages/api/private_msg_page.h"
#include "ui/publish/private_result.h"
#include "ui/publish/publishing_wnd.h"
#include "ui/publish/quoted_panel.h"
#include "ui/shell/api/page_types.h"

namespace publish {

class CPrivateWnd final : public com::Containable<CPublishingWnd> {
 public:
  static constexpr CLSID kClsid = CLSID_PrivateWnd;

  ~CPrivateWnd() override {
    verify_.Reset();
    panel_events_.DisconnectAll();
  }

  HRESULT CreateParts(IMVData* record) override {
    if (!record) return E_INVALIDARG;
    if (FAILED(CreateBase(u"QuotedWnd", record))) return E_FAIL;
    verify_->SetHandler(&CPrivateWnd::OnPrivateVerifyReply);
    if (ComPtr<ILWFrame> panel = BuildFrdPanel()) {
      if (!panel_.Attach(panel.get(), false)) return E_FAIL;
      panel_.text()->SetCursor(u"hand");
      panel_.text()->SetToolTip(u"");
      panel_events_.Connect(panel_.text(), ControlEvent::kNodeClick, &CPrivateWnd::OnTextClick);
      const UINT64 msg_id = record->Value(InputWndKey::kMsgId);
      if (msg_id) {
        if (!ReadQuotedMsg(msg_id, false, &quote_)) return E_FAIL;
        receiver_ = quote_.author;
      }
      if (FAILED(job_.SendSubCmd0x1070(receiver_, verify_.get(), nullptr))) check_ = kCheckNotSent;
      panel_.FillQuotedPanel(quote_, true);
      SetTitleText(LoadPluginString(u"Skrib_TitlePrivateReply"));
    }
    FireReport(u"0x8002508");
    UpdateCounter();
    return S_OK;
  }

 protected:
  // No topics and no mentions in a private message.
  HRESULT IsTopicEnabled(BOOL* out) override { return Answer(out, false); }
  HRESULT IsAtEnabled(BOOL* out) override { return Answer(out, false); }
  HRESULT CanSend(BOOL* out) override {
    LONG length = 0;
    if (edit()) edit()->GetMsgLength(&length, TRUE);
    return Answer(out, length > 0 && check_ == Cs0x1070::kAllowed);
  }
  HRESULT IsCounterHidden(BOOL* out) override {
    return Answer(out, check_ != Cs0x1070::kAllowed && ShowPrivateResult(this, check_));
  }
  HRESULT IsImageCutLineShown(BOOL* out) override { return Answer(out, false); }
  // The new style may move the window's parts: it lays itself out again.
  HRESULT OnAttachmentsChanged(BOOL pictures, BOOL video, DWORD) override {
    ApplyAttachmentStyle(pictures, video, kAnswerStyle, kAnswerWithPicturesStyle);
    if (ILWFrame* self = SelfFrame()) self->UpdateLayout();
    return S_OK;
  }
  HRESULT FillPublishRecord(IMVData* request) override {
    if (!request) return E_INVALIDARG;
    request->Set(kType, kTypePrivate);
    request->Set(kRootId, UINT64{0});
    request->Set(kParentId, UINT64{0});
    request->Set(kRootSender, DWORD{0});
    request->Set(kParentSender, receiver_);
    return S_OK;
  }

 private:
  static constexpr BYTE kTypePrivate = 3;
  static constexpr BYTE kCheckNotSent = 8;
  static constexpr BYTE kCheckFailed = 10;
  static constexpr DWORD kInClientOption = 66;
  static constexpr Key<BYTE> kType{u"cType"};
  static constexpr Key<UINT64> kRootId{u"n64RootID"};
  static constexpr Key<UINT64> kParentId{u"n64ParentID"};
  static constexpr Key<DWORD> kRootSender{u"dwRootSenderUin"};
  static constexpr Key<DWORD> kParentSender{u"dwParentSenderUin"};
  static constexpr Key<std::u16string> kNodeLabel{lw::node_event::kLabel};
  static constexpr Key<std::u16string> kNodeText{lw::node_event::kText};

  // The answer only decides; it is asked for once.
  HRESULT OnPrivateVerifyReply(LONG result, UINT_PTR, IMVData* reply) {
    if (result != CALLBACK_RESULT_SUCCEED || !reply) {
      check_ = kCheckFailed;
      UpdateCounter();
      return E_FAIL;
    }
    check_ = reply->Value(Cs0x1070::kPrivilegeFlag);
    UpdateCounter();
    return S_OK;
  }

  void OnTextClick(IMVData* record) {
    if (record && record->Value(kNodeLabel) == u"URL") {
      Util::URL::OpenUrlInIM(record->Value(kNodeText).c_str(), 0, u"0");
      return;
    }
    OpenPrivateMsgList();
  }
  // The user's private messages: the page inside the client, or its web page.
  void OpenPrivateMsgList() {
    DWORD in_client = 1;
    QueryHostValue(kInClientOption, 0, &in_client);
    if (in_client && !SKCommon::API::GetSettingBool(u"bWebShow", FALSE)) {
      RaiseHostPanel();
      const CMVBSTR page(com::GuidToString(MainPanelPage::ID::guidSkrib));
      FireNamed(u"ActivePage", &ISkribMainPanelEvt::ActivePage, page.get());
      ComPtr<IMVData> init = Util::Data::CreateMVData();
      init->Set(kPrivateMsgRefresh, true);
      FireNamed(u"UpdateSkribPage", &ISkribPageEvt::UpdateSkribPage, ESKPAGE_PRIVATEMSG,
                Skrib::PageCreator::GetDefaultPageKey(), BOOL{TRUE}, init.get());
    } else {
      CMVBSTR account;
      if (SKUser::API::QuerySkribAccountByUin(Util::Contact::GetSelfUin(), account) && !account.Str().empty()) {
        CFmtString fmt;
        Util::URL::GetSignFmt(fmt);
        fmt.PropertyStr(u"TargetAccount", account.Str());
        Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"SkribRecvPrivateMsgPage_More")).c_str(), 15,
                               u"SkribRecvPrivateMsgPage_More");
      }
    }
    FireReport(u"0x8002504");
  }

  DWORD receiver_ = 0;
  BYTE check_ = Cs0x1070::kAllowed;  // allowed until the server says otherwise
  QuotedMsg quote_;
  CQuotedPanel panel_;
  Cs0x1070::CCsJob job_;
  CCallbackSinkHolder<CallbackKeySink<CPrivateWnd>> verify_{this};
  CControlEventSink<CPrivateWnd> panel_events_{this};
};
SKRIB_OBJECT_ENTRY(CPrivateWnd);

}  // namespace publish
