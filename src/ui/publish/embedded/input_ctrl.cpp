// The publishing box that a page holds in its list: the message edit, the
// characters left, the topic button, the send-mode menu and the send button. It
// asks its outer object what the page allows and leaves clearing and folding to
// it after a success.

#include "ui/publish/api/input_ctrl.h"

#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/openers/api/topic_limits.h"
#include "core/text/api/common_text.h"
#include "media/api/picture_container.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/convert.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/file_dialog.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/services/chat_session.h"
#include "platform/services/contact.h"
#include "platform/services/host_dialogs.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/msg_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/publish/api/msg_edit.h"
#include "ui/publish/publish_failure.h"
#include "ui/publish/send_mode.h"
#include "ui/shell/api/data_report.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribInputWnd.xml|Skrib_InputCtrl";
constexpr int kMaxLength = 140;
constexpr LONG kTopicRoom = 10;  // "#", the placeholder and "#"
constexpr LONG kIndex = -2;
constexpr COLORREF kCounterColor = 0xFF808080;
constexpr COLORREF kCounterOverColor = 0xFFFB770C;
constexpr char16_t kEnterItem[] = u"IDM_EnterSendMsg";
constexpr char16_t kCtrlEnterItem[] = u"IDM_CTRLENTER_SENDMSG";
constexpr DWORD kTipMs = 5000;
constexpr LONG kTipWidth = 250;
constexpr BYTE kContentText = 0x01;
constexpr BYTE kContentPictures = 0x04;
constexpr DWORD kOffline = 20;  // the host's own status while signed out
constexpr BYTE kPictureOffline = 10;
constexpr BYTE kResultOk = 0;
constexpr BYTE kResultVerify = 104;
constexpr BYTE kResultVerifyAgain = 105;
constexpr char16_t kFailureIcon[] = u"sysres:Misc\\Bluebar\\BlueBar006.png";
constexpr DWORD kSendUsageReport = 0x80032B3;
constexpr DWORD kReportTopic = 2, kReportPicture = 3, kReportSend = 5, kReportPicturesGone = 7;

// Failure kinds of a send.
enum SendFailure : BYTE { kFailRefused = 0, kFailTopics = 1, kFailUpload = 2, kFailServer = 3 };

inline constexpr Key<BYTE> kContentType{u"cContentType"};
inline constexpr Key<std::u16string> kContent{u"strContent"};
inline constexpr Key<BOOL> kVerified{u"bVarified"};
inline constexpr Key<MVBuffer> kSign{u"bufSign"};
inline constexpr Key<MVBuffer> kVerifyBuffer{u"bufVarified"};
inline constexpr Key<std::u16string> kMenuName{lw::menu_event::kName};
inline constexpr Key<BYTE> kResult{u"cResult"};
inline constexpr Key<ComPtr<IMVArray>> kPictures{u"arrPicUrl"};

// The tip of a picture that was refused or failed, by its error code.
const char16_t* PictureErrorText(BYTE code) {
  switch (code) {
    case 2:
      return u"Skrib_ImageSupport_ImageError_Format";
    case 3:
      return u"Skrib_ImageSupport_ImageError_TooBig";
    case 4:
      return u"Skrib_ImageSupport_ImageError_SizeNull";
    case 5:
      return u"Skrib_ImageSupport_ImageError_Quantity";
    case 6:
      return u"Skrib_ImageSupport_ImageError_Frequency";
    case 7:
      return u"Skrib_ImageSupport_ImageError_Repeat";
    case 8:
      return u"Skrib_ImageSupport_ImageError_Text2More";
    case 9:
      return u"Skrib_ImageSupport_ImageError_TimeOut";
    case 10:
      return u"Skrib_ImageSupport_ImageError_UploadFail";
    default:
      return u"Skrib_ImageSupport_ImageError_InputFail";
  }
}

}  // namespace

class CSkribInputCtrl final : public lw::CLWControlImpl<ILWControl, ISkribInputCtrl, ISkribSendModeEvt> {
 public:
  using Base = lw::CLWControlImpl<ILWControl, ISkribInputCtrl, ISkribSendModeEvt>;
  static constexpr CLSID kClsid = "3FA8BBB4-55B7-4065-A9E6-018CBABDE35D"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!init) return E_INVALIDARG;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"InputPanel", &panel_) || !lw::FindChildAs(self, u"InputMsgEdit", &edit_) ||
        !lw::FindChildAs(self, u"EditDisableCtrl", &cover_) || !lw::FindChildAs(self, u"InputTopic", &topic_) ||
        !lw::FindChildAs(self, u"InputImage", &image_) || !lw::FindChildAs(self, u"RichInfoPanel", &strip_) ||
        !lw::FindChildAs(self, u"ImagePanel", &image_panel_) || !lw::FindChildAs(self, u"SendMsg", &send_) ||
        !lw::FindChildAs(self, u"SendMsgLoading", &loading_) || !lw::FindChildAs(self, u"LeftWordNumCtrl", &counter_) ||
        !lw::FindChildAs(self, u"DropMenuButton", &send_mode_)) {
      return E_FAIL;
    }
    publish_->SetHandler(&CSkribInputCtrl::OnPublishReply);
    edit_notices_->SetHandler(&CSkribInputCtrl::OnEditNotify);
    picture_notices_->SetHandler(&CSkribInputCtrl::OnPictureContainerNotify);
    edit_->SetReportContext(1);
    events_.Connect(image_.get(), ControlEvent::kClick, &CSkribInputCtrl::ChoosePictureFiles);
    events_.Connect(topic_.get(), ControlEvent::kClick, &CSkribInputCtrl::OnTopicClick);
    events_.Connect(send_.get(), ControlEvent::kClick, &CSkribInputCtrl::OnSendClick);
    events_.Connect(send_mode_.get(), ControlEvent::kClick, &CSkribInputCtrl::OnSendModeClick);
    OuterOnAttachmentsChanged();
    image_->SetToolTip(LoadPluginString(u"Skrib_ImageSupport_InputImage"));
    if (!Ask(&ISkribInputCtrl::IsPictureEnabled)) image_->SetHidden(TRUE);
    if (!Ask(&ISkribInputCtrl::IsTopicEnabled)) topic_->SetHidden(TRUE);
    edit_->AddEditListener(edit_notices_.get());
    UpdateCounter();
    OnSendModeModify(publish::ReadSendMode());
    send_mode_listening_ = Listen<ISkribSendModeEvt>(this);
    return S_OK;
  }

  HRESULT Destroy() override {
    send_mode_listening_.End();
    publish_.Reset();
    edit_notices_.Reset();
    picture_notices_.Reset();
    if (send_mode_items_) lw::ResetRelay(send_mode_items_.get());
    events_.DisconnectAll();
    destroyed_ = true;
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // The outer object's questions: unwrapped, the box answers none of them.
  HRESULT CanSend(BOOL*) override { return E_NOTIMPL; }
  HRESULT IsOutOfView(BOOL*) override { return E_NOTIMPL; }
  HRESULT IsPictureEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT IsTopicEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT FillPublishRecord(IMVData*) override { return E_NOTIMPL; }
  HRESULT IsCounterHidden(BOOL*) override { return E_NOTIMPL; }
  HRESULT OnAttachmentsChanged(BOOL, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT OnPublishSucceeded(DWORD*) override { return E_NOTIMPL; }
  HRESULT IsMusicEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT IsVideoEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT OnLayoutChanged() override { return E_NOTIMPL; }
  HRESULT ReportAction(DWORD) override { return E_NOTIMPL; }

  HRESULT GetScreenRect(RECT* out) override {
    if (out && SelfFrame()) SelfFrame()->GetRect(out);
    return S_OK;
  }
  HRESULT GetIndex(LONG* out) override {
    if (!out) return E_INVALIDARG;
    *out = kIndex;
    return S_OK;
  }
  HRESULT GetControlByName(std::u16string_view name, ILWControl** out) override {
    if (name.empty() || !out) return E_INVALIDARG;
    *out = nullptr;
    IUnknown* found = nullptr;
    if (name == u"InputMsgEdit") {
      found = edit_.get();
    } else if (name == u"EditDisableCtrl") {
      found = cover_.get();
    } else if (name == u"ImageBtn") {
      found = image_.get();
    } else if (name == u"TopicBtn") {
      found = topic_.get();
    } else if (name == u"SendMsgBtn") {
      found = send_.get();
    } else if (name == u"LoadingCtrl") {
      found = loading_.get();
    } else if (name == u"ImagePreviewContainer") {
      if (pictures_) *out = ComPtr<ILWControl>(pictures_.get()).Detach();
      return S_OK;
    } else {
      return S_OK;
    }
    ComPtr<ILWControl> control = QueryAs<ILWControl>(found);
    if (!control) return E_FAIL;
    *out = control.Detach();
    return S_OK;
  }
  HRESULT CreateImagePreviewContainer(ILWControl** out) override {
    if (!pictures_ && image_panel_) {
      ComPtr<ISkribPicturePreviewContainer> made;
      if (SUCCEEDED(Util::LW::CreateObject(CLSID_SkribPicturePreviewContainer, ISkribPicturePreviewContainer::kIid,
                                           made.PutVoid())) &&
          made && SUCCEEDED(made->OnCreate(QueryAs<ILWElement>(image_panel_.get()).get(), nullptr))) {
        made->SetCallback(picture_notices_.get());
        made->SetStyle(picture_style_);
        pictures_ = made;
      }
    }
    if (!pictures_) return E_FAIL;
    if (out) *out = ComPtr<ILWControl>(pictures_.get()).Detach();
    return S_OK;
  }
  HRESULT GetPreferredSize(LONG width, LONG height, SIZE* out) override {
    auto measure = QueryAs<ILWCalcSize>(panel_.get());
    if (!out || !measure || FAILED(measure->CalcSize(width, height, out))) return S_OK;
    // The panel's margins belong to the box's height.
    RECT margin{};
    if (SUCCEEDED(panel_->GetMargin(&margin))) out->cy += margin.top + margin.bottom;
    return S_OK;
  }
  HRESULT GetContentType(BYTE* out) override {
    if (!out) return E_INVALIDARG;
    *out = 0;
    BYTE text = 0;
    if (edit_ && SUCCEEDED(edit_->HasText(&text)) && text) *out |= kContentText;
    if (PictureCount() > 0) *out |= kContentPictures;
    return S_OK;
  }
  HRESULT UpdateCounter() override {
    if (!edit_) return E_FAIL;
    LONG length = 0;
    edit_->GetMsgLength(&length, FALSE);
    if (Ask(&ISkribInputCtrl::IsCounterHidden)) return S_OK;
    remaining_ = kMaxLength - static_cast<int>(length);
    counter_->SetTextColor(remaining_ < 0 ? kCounterOverColor : kCounterColor);
    const std::string digits = std::to_string(remaining_);
    counter_->SetText(std::u16string(digits.begin(), digits.end()));
    if (!sending_) {
      send_->Enable(Ask(&ISkribInputCtrl::CanSend) ? TRUE : FALSE);
      topic_->Enable(static_cast<ULONG>(length + kTopicRoom) <= static_cast<ULONG>(kMsgEditMaxLength));
    }
    return S_OK;
  }
  HRESULT AddPictures(IMVArray* paths) override {
    if (!paths) return E_INVALIDARG;
    SKLOG(2, u"Skrib|HomeImage", u"InsertImages");
    for (DWORD i = 0; i < paths->GetCount(); ++i) {
      std::u16string path;
      if (!paths->GetAt(i, &path) || path.empty()) continue;
      if (!AddPicture(path)) break;
    }
    return S_OK;
  }
  HRESULT GetContentLength(LONG* out) override {
    if (!out) return E_INVALIDARG;
    *out = 0;
    return edit_ ? edit_->GetMsgLength(out, TRUE) : E_FAIL;
  }
  HRESULT GetRemainingCount(LONG* out) override {
    if (!out) return E_INVALIDARG;
    *out = remaining_;
    return S_OK;
  }
  HRESULT ClearContent() override {
    if (!edit_) return E_FAIL;
    edit_->Clear();
    if (pictures_) {
      pictures_->Clear();
      ShowStrip(false);
    }
    if (Ask(&ISkribInputCtrl::IsPictureEnabled)) {
      image_->Enable(TRUE);
      image_->SetToolTip(LoadPluginString(u"Skrib_ImageSupport_InputImage"));
    }
    UpdateCounter();
    return S_OK;
  }
  HRESULT SetPictureContainerStyle(DWORD style) override {
    picture_style_ = style;
    return S_OK;
  }

  // ISkribSendModeEvt: a send key chosen in any input.
  HRESULT OnSendModeModify(DWORD mode) override {
    if (send_) {
      send_->SetToolTip(LoadPluginString(mode == publish::kSendByEnter ? u"Skrib_InputWnd_EnterPublishMsgTip"
                                                                       : u"Skrib_InputWnd_PublishMsgTip"));
    }
    return S_OK;
  }

 private:
  // The outer object as the box asks it; the box itself when nothing wraps it.
  ComPtr<ISkribInputCtrl> Outer() {
    ComPtr<IUnknown> outer;
    if (inner()) inner()->GetOuter(outer.Put());
    ComPtr<ISkribInputCtrl> asked = QueryAs<ISkribInputCtrl>(outer.get());
    return asked ? asked : ComPtr<ISkribInputCtrl>(this);
  }
  bool Ask(HRESULT (ISkribInputCtrl::*question)(BOOL*)) {
    BOOL answer = FALSE;
    ComPtr<ISkribInputCtrl> outer = Outer();
    (outer.get()->*question)(&answer);
    return answer != FALSE;
  }
  void OuterOnAttachmentsChanged() { Outer()->OnAttachmentsChanged(FALSE, FALSE, 0); }

  void OnSendClick(IMVData*) { Send(); }

  HRESULT OnEditNotify(LONG result, UINT_PTR, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return S_OK;
    switch (record->Value(MsgEditKey::kType, BYTE{0xFF})) {
      case kMsgEditSendKey:
        if (!Ask(&ISkribInputCtrl::IsOutOfView)) Send();
        break;
      case kMsgEditChanged:
        UpdateCounter();
        break;
      // The host's panel stays up while the name candidates show.
      case kMsgEditCandidatesHidden:
        Util::Misc::UnlockAutoHide(1);
        break;
      case kMsgEditCandidatesShown:
        Util::Misc::LockAutoHide(1);
        break;
      default:
        break;
    }
    return S_OK;
  }

  // One send at a time: a second press while one is on its way publishes nothing.
  void Send() {
    if (sending_ || !edit_) return;
    LONG length = 0;
    edit_->GetMsgLength(&length, FALSE);
    if (length == 0) return;
    UpdateCounter();
    if (remaining_ < 0) {
      ComPtr<ISkribInputCtrl> hold(this);
      const int answer = Util::Skrib::MessageBoxExW(OwnerFrame(), LoadPluginString(u"IDS_Over_140Tips").c_str(),
                                                    LoadPluginString(u"SKChat_OKOrCanceWndTitle").c_str(),
                                                    kMbOkCancel | kMbIconInformation, nullptr, nullptr);
      if (answer != kIdOk || destroyed_ || sending_) return;
      TrimToLimit();
    }
    Outer()->ReportAction(kReportSend);
    shell::SendRBDataReport(kSendUsageReport, u"4005", 9, 12, 0, 0, 0, 0, 1);
    SetSending(true);
    LONG topics = 0;
    edit_->GetTopicCount(&topics);
    if (topics > SKTopic::API::GetMaxTopicCountInMsg()) {
      ShowSendResult(false, kFailTopics, nullptr);
      return;
    }
    // Pictures go up first; their upload's end publishes.
    if (pictures_) {
      pictures_->StartUpload();
      return;
    }
    Publish();
  }

  void TrimToLimit() {
    std::u16string text;
    LONG counted = 0;
    edit_->GetMsgText(&text, FALSE);
    edit_->GetMsgLength(&counted, FALSE);
    edit_->EnableMentions(FALSE);
    if (counted > kMaxLength) {
      const std::u16string cut = SKCommon::API::ContentCut(text);
      edit_->Clear();
      edit_->InsertText(cut, nullptr);
    }
    edit_->EnableMentions(TRUE);
  }

  void Publish() {
    ComPtr<ISkribMsgMgr> messages = Util::Core::GetService<ISkribMsgMgr>();
    if (!messages) {
      ShowSendResult(false, kFailRefused, nullptr);
      return;
    }
    ComPtr<IMVData> request = Util::Data::CreateMVData();
    BYTE content = 0;
    GetContentType(&content);
    std::u16string text;
    edit_->GetMsgText(&text, TRUE);
    ComPtr<IMVArray> uploaded;
    if ((content & kContentPictures) && pictures_ && SUCCEEDED(pictures_->GetUploadedPictures(uploaded.Put())) &&
        uploaded && uploaded->GetCount() > 0) {
      request->Set(kPictures, uploaded);
    }
    request->Set(kContentType, content);
    request->Set(kContent, text);
    request->Set(kVerified, BOOL{FALSE});
    request->Set(kSign, MVBuffer{});
    request->Set(kVerifyBuffer, MVBuffer{});
    Outer()->FillPublishRecord(request.get());
    last_request_ = request;
    if (FAILED(messages->PublishMsg(request.get(), publish_.get()))) ShowSendResult(false, kFailRefused, nullptr);
  }

  HRESULT OnPublishReply(LONG result, UINT_PTR, IMVData* reply) {
    if (!sending_) return S_OK;
    if (result == CALLBACK_RESULT_TIMEOUT) {
      ShowSendResult(false, kFailRefused, reply);
    } else if (result == CALLBACK_RESULT_FAILED) {
      ShowSendResult(false, kFailServer, reply);
    } else if (result == CALLBACK_RESULT_SUCCEED) {
      const BYTE code = reply ? reply->Value(kResult, BYTE{0xFF}) : BYTE{0xFF};
      if (code == kResultVerify || code == kResultVerifyAgain) return Verify(reply);
      ShowSendResult(code == kResultOk, kFailServer, code == kResultOk ? nullptr : reply);
    }
    return S_OK;
  }

  HRESULT Verify(IMVData* reply) {
    const MVBuffer asked = reply->Value(kVerifyBuffer);
    const std::u16string reason =
        Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(asked.data()), asked.size()));
    ComPtr<IHostVerifyWindow> verify = Util::Core::CreateObject<IHostVerifyWindow>();
    ComPtr<ISkribInputCtrl> hold(this);
    const bool confirmed = verify && SUCCEEDED(verify->Init(reason, OwnerFrame())) && verify->Run();
    // Gone while the user was asked: nothing more is sent or touched.
    if (destroyed_ || !sending_) return S_OK;
    ComPtr<ISkribMsgMgr> messages = Util::Core::GetService<ISkribMsgMgr>();
    if (!confirmed || !last_request_ || !messages) {
      SetSending(false);
      EnableImageButton();
      return S_OK;
    }
    MVBuffer sign, answer;
    verify->GetSign(&sign);
    verify->GetVerifyData(&answer);
    last_request_->Set(kVerified, BOOL{TRUE});
    last_request_->Set(kSign, sign);
    last_request_->Set(kVerifyBuffer, answer);
    if (FAILED(messages->PublishMsg(last_request_.get(), publish_.get()))) ShowSendResult(false, kFailRefused, nullptr);
    return S_OK;
  }

  void ShowSendResult(bool succeeded, BYTE kind, IMVData* reply) {
    SetSending(false);
    if (!succeeded) EnableImageButton();
    if (succeeded) {
      DWORD unused = 0;
      Outer()->OnPublishSucceeded(&unused);
      return;
    }
    std::u16string text;
    if (kind == kFailTopics) {
      SKLOG(3, u"SKMsg", u"发送消息收到server的错误提示码为：%u", 1u);
      text = LoadPluginString(u"Skrib_SendFailure_TooMuchTopic");
      const std::string most = std::to_string(SKTopic::API::GetMaxTopicCountInMsg());
      const std::u16string count(most.begin(), most.end());
      if (auto at = text.find(u"$COUNT$"); at != std::u16string::npos) text.replace(at, 7, count);
    } else {
      const BYTE code = kind == kFailServer && reply ? reply->Value(kResult, BYTE{0}) : BYTE{0};
      SKLOG(3, u"SKMsg", u"发送消息收到server的错误提示码为：%u", unsigned{code});
      text = LoadPluginString(publish::PublishResultText(code));
    }
    ShowTip(text);
  }

  // While a send runs the edit and the buttons rest and the loading mark shows.
  void SetSending(bool sending) {
    sending_ = sending;
    topic_->Enable(!sending);
    BOOL yahei = FALSE;
    edit_->IsYaHeiFont(&yahei);
    if (yahei) {
      cover_->SetHidden(!sending);
    } else {
      edit_->Enable(!sending);
    }
    loading_->SetHidden(!sending);
    if (sending) {
      send_->Enable(FALSE);
      image_->Enable(FALSE);
      return;
    }
    LONG length = 0;
    edit_->GetMsgLength(&length, FALSE);
    send_->Enable(length != 0);
    UpdateCounter();
  }

  void ShowTip(const std::u16string& text, ILWFrame* under = nullptr) {
    if (Ask(&ISkribInputCtrl::IsOutOfView) || !SelfFrame()) return;
    RECT button{}, self{};
    (under ? under : send_.get())->GetRect(&button);
    SelfFrame()->GetRect(&self);
    const LONG x = (button.left + button.right) / 2;
    const POINT at{x - self.left, button.bottom - self.top};
    const RECT screen = Util::LW::GetWorkArea(POINT{x, button.bottom});
    const char16_t* anchor = screen.right < x + kTipWidth ? u"TOPRIGHT" : u"TOPLEFT";
    BubbleTipMgr2::PopupBubbleTip(SelfFrame(), text, anchor, at, kFailureIcon, kTipMs);
  }

  DWORD PictureCount() {
    DWORD count = 0;
    if (pictures_) pictures_->GetPictureCount(&count);
    return count;
  }

  void EnableImageButton() {
    BOOL full = FALSE;
    if (pictures_) pictures_->IsFull(&full);
    if (!full) image_->Enable(TRUE);
  }

  // The strip under the edit shows while pictures are attached.
  void ShowStrip(bool shown) {
    BOOL hidden = FALSE;
    strip_->GetHidden(&hidden);
    if ((hidden == FALSE) == shown) return;
    strip_->SetHidden(shown ? FALSE : TRUE);
    Outer()->OnAttachmentsChanged(shown ? TRUE : FALSE, FALSE, 0);
    if (SelfFrame()) SelfFrame()->UpdateLayout();
    Outer()->OnLayoutChanged();
  }

  // True when the picture was attached; a refusal has told its tip.
  bool AddPicture(const std::u16string& path) {
    SKLOG(2, u"Skrib|HomeImage", u"InsertSingleImage");
    if (FAILED(CreateImagePreviewContainer(nullptr))) {
      SKLOG(2, u"Skrib|HomeImage", u"m_pImageContainer = NULL");
      return false;
    }
    if (Util::Contact::GetStatus(Util::Contact::GetSelfUin()) == kOffline) {
      ShowImageError(kPictureOffline);
      return false;
    }
    edit_->SetFocus();
    return SUCCEEDED(pictures_->AddPicture(CMVBSTR(path)));
  }

  void ShowImageError(BYTE code) {
    const char16_t* key = PictureErrorText(code);
    SKLOG(2, u"Skrib|HomeImage", u"HandleUploadImageResult %ls", key);
    ShowTip(LoadPluginString(key), image_.get());
  }

  void ChoosePictureFiles(IMVData*) {
    if (!Ask(&ISkribInputCtrl::IsPictureEnabled)) return;
    Util::Misc::LockAutoHide(1);
    Outer()->ReportAction(kReportPicture);
    CMVFileDialog dialog(true, {}, {}, kOfnAllowMultiSelect | kOfnFileMustExist,
                         LoadPluginString(u"Skrib_ImageSupport_ImageFilter"));
    ComPtr<ISkribInputCtrl> hold(this);
    if (dialog.DoModal(OwnerFrame()) && !destroyed_) {
      ComPtr<IMVArray> paths = Util::Data::CreateMVArray();
      for (const std::u16string& path : dialog.GetPathNames()) paths->Append(path);
      AddPictures(paths.get());
    }
    Util::Misc::UnlockAutoHide(1);
  }

  HRESULT OnPictureContainerNotify(LONG result, UINT_PTR, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return S_OK;
    switch (record->Value(kPicNotifyType, BYTE{0xFF})) {
      case kPicNotifyCount: {
        const BYTE count = record->Value(kPicCountResult, kPicCountSome);
        if (count == kPicCountEmpty) {
          Outer()->ReportAction(kReportPicturesGone);
          ShowStrip(false);
        } else {
          ShowStrip(true);
        }
        if (!sending_) image_->Enable(count == kPicCountFull ? FALSE : TRUE);
        image_->SetToolTip(LoadPluginString(count == kPicCountFull ? u"Skrib_ImageSupport_ImageError_Quantity"
                                                                   : u"Skrib_ImageSupport_InputImage"));
        UpdateCounter();
        break;
      }
      case kPicNotifyError:
        ShowImageError(record->Value(kPicFailReason, BYTE{0}));
        break;
      case kPicNotifyUpload:
        if (!sending_) break;
        if (record->Value(kPicUploadResult, BYTE{1}) == 0) {
          Publish();
        } else {
          ShowSendResult(false, kFailUpload, nullptr);
        }
        break;
      default:
        break;
    }
    return S_OK;
  }

  void OnTopicClick(IMVData*) {
    edit_->InsertTopic({});
    Outer()->ReportAction(kReportTopic);
  }

  // The menu of the two send keys; the one in use is checked.
  void OnSendModeClick(IMVData*) {
    auto menu = Util::LW::Create<ILWMenu>();
    if (!menu) return;
    const DWORD mode = publish::ReadSendMode();
    auto add = [&](const char16_t* name, const char16_t* text, bool checked) {
      ComPtr<ILWMenuItem> item;
      if (FAILED(menu->CreateItem(item.Put())) || !item) return;
      item->SetName(name);
      item->SetText(LoadPluginString(text));
      item->SetChecked(checked);
      menu->AppendItem(item.get());
    };
    add(kEnterItem, u"Skrib_CF_ENTER_PUBLISHMSG", mode == publish::kSendByEnter);
    add(kCtrlEnterItem, u"Skrib_CF_CTRLENTER_PUBLISHMSG", mode == publish::kSendByCtrlEnter);
    if (!send_mode_items_) {
      send_mode_items_ =
          lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData* record) { return OnSendModeChosen(record); });
    }
    menu->SetCommandSink(send_mode_items_.get(), ToId(ControlEvent::kMenuCommand));
    RECT button{};
    send_mode_->GetRect(&button);
    ComPtr<ISkribInputCtrl> hold(this);
    menu->TrackPopup(OwnerFrame(), button.left, button.bottom, kMenuLeftAlign, nullptr);
  }

  HRESULT OnSendModeChosen(IMVData* record) {
    const std::u16string name = record ? record->Value(kMenuName) : std::u16string();
    DWORD mode = 0;
    if (name == kEnterItem) {
      mode = publish::kSendByEnter;
    } else if (name == kCtrlEnterItem) {
      mode = publish::kSendByCtrlEnter;
    } else {
      return S_OK;
    }
    publish::WriteSendMode(mode);
    // Every open input follows, this box among them through its own listener.
    FireNamed(mode == publish::kSendByEnter ? u"OnSendModeModify(1)" : u"OnSendModeModify(0)",
              &ISkribSendModeEvt::OnSendModeModify, mode);
    return S_OK;
  }

  // Dialogs and menus belong to the outermost object's frame.
  ILWFrame* OwnerFrame() { return SelfFrame(); }

  bool sending_ = false;
  bool destroyed_ = false;
  int remaining_ = kMaxLength;
  ComPtr<IMVData> last_request_;
  ComPtr<ILWPanel> panel_;
  ComPtr<ISkribMsgEdit> edit_;
  ComPtr<ILWFrame> cover_, loading_;
  ComPtr<ILWStatic> counter_;
  ComPtr<ILWButton> topic_, send_, send_mode_, image_;
  ComPtr<ILWFrame> strip_, image_panel_;
  ComPtr<ISkribPicturePreviewContainer> pictures_;
  DWORD picture_style_ = 0;
  CControlEventSink<CSkribInputCtrl> events_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> publish_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> edit_notices_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> picture_notices_{this};
  ComPtr<ILWControlEventListener> send_mode_items_;
  Subscription send_mode_listening_;
};

SKRIB_OBJECT_ENTRY(CSkribInputCtrl);
SKRIB_LW_CLASS_AS(CSkribInputCtrl, ISkribInputCtrl::kIid, u"SkribInputCtrl");
