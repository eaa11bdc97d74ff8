/*
 * Builds a message input window from a named layout, keeps its counter and buttons in step with
 * the edit, and sends what was typed. A send runs from OnSend, through a picture upload where
 * there is one, to Publish; the answer comes back in OnPublishReply, which may have the user
 * verify and publish the same request again, and ends in ShowSendResult. The flags sending_,
 * closing_, let_go_ and vanishing_ guard this path while dialogs, timers and fades run. Questions
 * that differ between kinds of window go to the outer object through Outer and Ask. CreateBase
 * must succeed first, and LetGo cuts the callbacks once at the end.
 */
#include "ui/publish/input_wnd_base.h"

#include <algorithm>
#include <string>

#include "core/api/code_texts.h"
#include "core/api/core.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/scene_data.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/openers/api/topic_limits.h"
#include "core/text/api/common_text.h"
#include "core/text/api/text_parser.h"
#include "core/users/api/permission_api.h"
#include "net/api/report_events.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/services/host_appearance.h"
#include "platform/services/host_dialogs.h"
#include "platform/services/user_action_notice.h"
#include "social/api/input_logic_mgr.h"
#include "social/api/relation_mgr.h"
#include "timeline/api/msg_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/publish/attachment_texts.h"
#include "ui/publish/send_mode.h"
#include "ui/shell/api/data_report.h"

namespace publish {

namespace {
constexpr char16_t kLayoutFile[] = u"Skrib\\SkribInput.xml|";
// Longest message that goes out uncut. The edit can hold more than this, which is why the counter
// can turn negative.
constexpr int kMaxLength = 140;
constexpr LONG kTopicRoom = 10;  // "#", the placeholder and "#"
constexpr LONG kFeedbackRoom = 11;
constexpr DWORD kMentionPage = 37;
constexpr char16_t kShareScene[] = u"AIOShareSkrib";
constexpr DWORD kSendUsageReport = 0x80032B3;
constexpr BYTE kUsageAttrType = 1;
constexpr DWORD kUsageSend = 2013;
constexpr DWORD kUsageClose = 2014;
/// Where a window placed past the virtual screen's right or bottom edge is shown instead.
constexpr LONG kBackOnScreen = 20;
constexpr GUID kPublishAnsweredEvent = "79AE1303-89C2-4E5D-9B4E-9E17D4FA4AA9"_guid;
constexpr GUID kSendEndedEvent = "157A6A11-DF45-4C8B-BEC2-AA4E2CD02C21"_guid;
constexpr DWORD kMentionClient = 50002646;
constexpr COLORREF kCounterColor = 0xFF233D5B;
constexpr COLORREF kCounterOverColor = 0xFFFF5638;
// The result line's look in the skin while it counts.
constexpr char16_t kCounterStyle[] = u"com.mirevo.skrib:Skrib_LeftCharNumSta";
constexpr char16_t kDefaultLayout[] = u"BroadcastWnd";
constexpr char16_t kEnterItem[] = u"IDM_EnterSendMsg";
constexpr char16_t kCtrlEnterItem[] = u"IDM_CTRLENTER_SENDMSG";
constexpr DWORD kCloseTimer = 1;
constexpr DWORD kCloseDelayMs = 500;
constexpr DWORD kTipMs = 5000;
constexpr LONG kTipWidth = 250;
constexpr BYTE kResultOk = 0;
// This code and the next do not end the send: OnPublishReply has the user verify and the request
// goes out again.
constexpr BYTE kResultVerify = 104;
constexpr BYTE kResultVerifyAgain = 105;
constexpr char16_t kSuccessText[] = u"Skrib_SendFailure_Succ";
constexpr char16_t kSuccessIcon[] = u"sysres:Misc\\Bluebar\\BlueBar001.png";
constexpr char16_t kFailureIcon[] = u"sysres:Misc\\Bluebar\\BlueBar006.png";
constexpr COLORREF kPlainPanel = 0xFFFFFFFF;
constexpr COLORREF kClearPanel = 0x00000000;

// Failure kinds of a send.
enum SendFailure : BYTE { kFailRefused = 0, kFailTopics = 1, kFailUpload = 2, kFailServer = 3 };

inline constexpr Key<BYTE> kContentType{u"cContentType"};
inline constexpr Key<std::u16string> kContent{u"strContent"};
inline constexpr Key<BOOL> kVerified{u"bVarified"};
inline constexpr Key<MVBuffer> kSign{u"bufSign"};
inline constexpr Key<MVBuffer> kVerifyBuffer{u"bufVarified"};
inline constexpr Key<BOOL> kRelayCheck{u"bRelayCheck"};
inline constexpr Key<std::u16string> kMenuName{lw::menu_event::kName};
inline constexpr Key<INT> kToggleState{u"nState"};
// Any other state counts as off in both toggle handlers, which then hide their popup.
constexpr INT kToggleOn = 2;
inline constexpr Key<BYTE> kResult{u"cResult"};
// The failure text of a sent message by the server's "cResult".
constexpr CodeText<BYTE> kSendResultTexts[] = {
    {0, u"Skrib_SendFailure_NetWork"},        {4, u"Skrib_SendFailure_LawLess"},
    {6, u"Skrib_PublishFailure_Block"},       {9, u"Skrib_SendFailure_SafeProblem"},
    {10, u"Skrib_SendFailure_HighFrequency"}, {11, u"Skrib_SendFailure_RootDelete"},
};
}  // namespace

// Any mode other than kSendByEnter gets the second text. The string is detached into *out, so the
// caller has to free it.
HRESULT CSkribInputWndBase::GetSendTip(DWORD mode, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out =
      CMVBSTR(LoadPluginString(mode == kSendByEnter ? u"Skrib_InputWnd_EnterSendMsgTip" : u"Skrib_InputWnd_SendMsgTip"))
          .Detach();
  return S_OK;
}

// The first two kinds choose their text alone; the other kinds go by the server's code in the
// reply. Without a reply the code is taken as 0, which the table maps to the network text. A code
// the table does not list, such as 7, gets the "Other" text.
HRESULT CSkribInputWndBase::GetSendFailureText(BYTE kind, IMVData* reply, BSTR* out) {
  if (!out) return E_INVALIDARG;
  const char16_t* id = nullptr;
  if (kind == kFailRefused) {
    id = u"Skrib_SendFailure_NetWork";
  } else if (kind == kFailTopics) {
    id = u"Skrib_SendFailure_TooMuchTopic";
  } else {
    const BYTE result = reply ? reply->Value(kResult) : BYTE{0};
    SKLOG(3, u"SKMsg", u"发送消息收到server的错误提示码为：%u", unsigned{result});
    id = TextOfCode(kSendResultTexts, result, u"Skrib_SendFailure_Other");
  }
  *out = CMVBSTR(LoadPluginString(id)).Detach();
  return S_OK;
}

// The menu of send keys is built from these two texts. An outer object that fails here instead
// gets no menu, see OnSendModeClick.
HRESULT CSkribInputWndBase::GetSendModeTexts(BSTR* enter, BSTR* ctrl_enter) {
  if (!enter || !ctrl_enter) return E_INVALIDARG;
  *enter = CMVBSTR(LoadPluginString(u"Skrib_CF_ENTER_SENDMSG")).Detach();
  *ctrl_enter = CMVBSTR(LoadPluginString(u"Skrib_CF_CTRLENTER_SENDMSG")).Detach();
  return S_OK;
}

// The identity to hand to others: the outer object when this one is wrapped, otherwise its own.
// The local reference ends on return, so the pointer is borrowed and a caller that keeps it must
// take its own reference.
IUnknown* CSkribInputWndBase::Self() {
  ComPtr<IUnknown> outer;
  if (inner()) inner()->GetOuter(outer.Put());
  return outer ? outer.get() : Identity();
}

// Goes through the outer identity so that a wrapping window's own answers win over the ones here.
// If that object does not offer the interface, this one answers for itself.
ComPtr<ISkribInputWnd> CSkribInputWndBase::Outer() {
  ComPtr<ISkribInputWnd> asked = QueryAs<ISkribInputWnd>(Self());
  return asked ? asked : ComPtr<ISkribInputWnd>(this);
}

// Puts one yes/no question to the outer object. The HRESULT is not looked at: an implementation
// that fails without writing its answer counts as "no".
bool CSkribInputWndBase::Ask(HRESULT (ISkribInputWnd::*question)(BOOL*)) {
  BOOL answer = FALSE;
  ComPtr<ISkribInputWnd> outer = Outer();
  (outer.get()->*question)(&answer);
  return answer != FALSE;
}

void CSkribInputWndBase::OnSend() {
  // One send at a time, and none while a sent window waits to close.
  if (sending_ || closing_) return;
  if (scene_ == kShareScene) FireReport(u"0x80026dc");
  FireReport(u"0x8002500");
  shell::SendRBDataReport(kSendUsageReport, u"4005", 9, 12, 0, 0, 0, 0, 1);
  SendUsageRecord(kUsageSend);
  // Asked after the reports above, so an attempt that is refused here has still been reported.
  if (!Ask(&ISkribInputWnd::CanSend)) return;
  // Recomputes remaining_ from the edit's present text, since the test below relies on it.
  UpdateCounter();
  if (remaining_ < 0) {
    // The question runs while other messages are handled, so the last outside reference may go
    // meanwhile. This one keeps the members readable for the checks that follow.
    ComPtr<ISkribInputWnd> hold(this);
    const int answer = Util::Skrib::MessageBoxExW(SelfFrame(), LoadPluginString(u"IDS_Over_140Tips").c_str(),
                                                  LoadPluginString(u"SKChat_OKOrCanceWndTitle").c_str(),
                                                  kMbOkCancel | kMbIconInformation, nullptr, nullptr);
    // The window may have been closed while the user was asked (the host closes them all): nothing goes out.
    BOOL closed = FALSE;
    IsClosed(&closed);
    if (answer != kIdOk || closed || let_go_ || sending_ || closing_) return;
    std::u16string text;
    LONG counted = 0;
    edit_->GetMsgText(&text, FALSE);
    edit_->GetMsgLength(&counted, FALSE);
    // The replaced text may itself contain mentions, so the edit's mention handling is off while
    // it is cleared and filled, and on again right after.
    edit_->EnableMentions(FALSE);
    // Counted again after the question instead of trusting remaining_. A text of 150 is cut here;
    // one that is at 140 by now goes out whole.
    if (counted > kMaxLength) {
      const std::u16string cut = SKCommon::API::ContentCut(text);
      edit_->Clear();
      edit_->InsertText(cut, nullptr);
    }
    edit_->EnableMentions(TRUE);
  }
  // Locks the controls for the whole send. Every path from here has to end in ShowSendResult or
  // SetSending(false), otherwise the window stays locked.
  SetSending(true);
  LONG topics = 0;
  edit_->GetTopicCount(&topics);
  // The maximum itself is still allowed; one topic more ends the send before any upload has
  // started.
  if (topics > SKTopic::API::GetMaxTopicCountInMsg()) {
    ShowSendResult(false, kFailTopics, nullptr);
    return;
  }
  // Pictures go up first; the end of their upload publishes.
  if (StartPictureUpload()) return;
  Publish();
}

void CSkribInputWndBase::Publish() {
  ComPtr<ISkribMsgMgr> messages = Util::Core::GetService<ISkribMsgMgr>();
  if (!messages) {
    ShowSendResult(false, kFailRefused, nullptr);
    return;
  }
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  FillAttachments(request.get());
  request->Set(kContentType, ContentType());
  request->Set(kContent, Text());
  // A first attempt carries no verification: the flag is off and both buffers are empty. Verify
  // fills in these same three fields for the second attempt.
  request->Set(kVerified, BOOL{FALSE});
  request->Set(kSign, MVBuffer{});
  request->Set(kVerifyBuffer, MVBuffer{});
  request->Set(kRelayCheck, BOOL{IsRelayChecked()});
  // The outer object comes last, so it sees the finished record and can add to it or replace what
  // was set above.
  Outer()->FillPublishRecord(request.get());
  // Kept so that Verify can resend exactly this content without reading the edit again.
  last_request_ = request;
  // When the call itself fails the send is ended at once, so the controls are not left locked
  // waiting for an answer.
  if (FAILED(messages->PublishMsg(request.get(), publish_.get()))) ShowSendResult(false, kFailRefused, nullptr);
}

// Receives the answers of both the first publish and the one repeated after a verification, since
// both pass the same publish_ callback.
HRESULT CSkribInputWndBase::OnPublishReply(LONG result, UINT_PTR, IMVData* reply) {
  FireGuidEvent(kPublishAnsweredEvent, 0, 0);
  // An answer that arrives after the send has ended changes nothing in the window, though the
  // event above has already gone out.
  if (!sending_) return S_OK;
  if (result == CALLBACK_RESULT_SUCCEED) {
    if (!reply) {
      ShowSendResult(false, kFailServer, nullptr);
      return S_OK;
    }
    // A reply without a code reads as 0xFF. That is neither success nor a request to verify, so it
    // ends as a server failure.
    const BYTE code = reply->Value(kResult, BYTE{0xFF});
    if (code == kResultVerify || code == kResultVerifyAgain) return Verify(reply);
    ShowSendResult(code == kResultOk, kFailServer, code == kResultOk ? nullptr : reply);
  } else if (result == CALLBACK_RESULT_TIMEOUT) {
    // A timeout is shown with the refused kind, so the reply's code does not influence the text.
    ShowSendResult(false, kFailRefused, reply);
  } else if (result == CALLBACK_RESULT_FAILED) {
    ShowSendResult(false, kFailServer, reply);
  }
  return S_OK;
}

// Asks the user to confirm and repeats the kept request with the proof added. sending_ stays true
// throughout, so no second send can start while the question is open.
HRESULT CSkribInputWndBase::Verify(IMVData* reply) {
  // The buffer holds the question's text as UTF-8 bytes with an explicit size, so no terminating
  // zero is needed.
  const MVBuffer asked = reply->Value(kVerifyBuffer);
  const std::u16string reason =
      Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(asked.data()), asked.size()));
  ComPtr<ISkribVerifyWnd> verify = Util::Core::CreateObject<ISkribVerifyWnd>();
  ComPtr<ISkribInputWnd> hold(this);
  // The order matters: the window is run only if it was created and accepted its text, and any
  // failure on the way counts as not confirmed.
  const bool confirmed = verify && SUCCEEDED(verify->Init(reason, SelfFrame())) && verify->Run();
  BOOL closed = FALSE;
  IsClosed(&closed);
  if (closed || !sending_) return S_OK;  // closed while the user was asked
  if (!confirmed || !last_request_) {
    // Refusing the verification is not reported as a failure: no tip appears, the text stays in
    // the edit and the user may send again.
    SetSending(false);
    return E_FAIL;
  }
  MVBuffer sign, answer;
  verify->GetSign(&sign);
  verify->GetVerifyData(&answer);
  // The kept record is changed in place. Should the server ask once more, the answer comes back
  // through OnPublishReply to this method and these fields are overwritten again.
  last_request_->Set(kVerified, BOOL{TRUE});
  last_request_->Set(kSign, sign);
  last_request_->Set(kVerifyBuffer, answer);
  ComPtr<ISkribMsgMgr> messages = Util::Core::GetService<ISkribMsgMgr>();
  if (!messages || FAILED(messages->PublishMsg(last_request_.get(), publish_.get()))) {
    ShowSendResult(false, kFailRefused, nullptr);
  }
  return S_OK;
}

void CSkribInputWndBase::ShowSendResult(bool succeeded, BYTE kind, IMVData* reply) {
  // Unlocks first, whatever the outcome, so that after a failure the user can correct the text and
  // try again.
  SetSending(false);
  FireGuidEvent(kSendEndedEvent, 0, 1);
  if (!succeeded) {
    CMVBSTR text;
    Outer()->GetSendFailureText(kind, reply, &text);
    CFmtString fmt;
    // The topic limit is offered under this name for every kind of failure; the text that came
    // back decides whether it uses it.
    fmt.PropertyDWord(u"COUNT", static_cast<DWORD>(SKTopic::API::GetMaxTopicCountInMsg()));
    ShowTip(std::u16string(fmt.DoFormat(text.View())), false);
    return;
  }
  // An outer object that deals with the success itself ends the matter here: no tip, no timer, and
  // the window stays open.
  if (Ask(&ISkribInputWnd::HandleSendSuccess)) return;
  closing_ = true;
  // SetSending(false) above may have switched the button on again through UpdateCounter. With
  // closing_ set first, later counter updates leave it off.
  if (send_) send_->Enable(FALSE);
  ShowTip(LoadPluginString(kSuccessText), true);
  timer_.SetTimeout(kCloseDelayMs, kCloseTimer);
}

// Reports one action under a page id made from the window type and, if there is one, the scene. If
// the record cannot be built the report is dropped silently; sending and closing do not depend on
// it.
void CSkribInputWndBase::SendUsageRecord(DWORD what) {
  const std::string type = std::to_string(wnd_type_);
  // Widening char by char is enough here, because the digits are plain ASCII.
  CMVStringW page(std::u16string(type.begin(), type.end()));
  if (!scene_.empty()) page = ReportInfoService::CombinePageId(page, CMVStringW(scene_));
  ComPtr<IMVData> record;
  if (!Util::Skrib::CreateReportData(record.Put(), std::u16string(page).c_str(), kUsageAttrType, what, u"1")) return;
  FireNamed(u"ReportData", &ISkribReportDataEvt::ReportData, record.get());
}

// The window goes: whatever its way of closing (the host closes it at its stop),
// it lets go of its parts as its own close does.
LRESULT CSkribInputWndBase::OnClosing(LWEvent*, BOOL*) {
  LetGo();
  animation_.Stop();
  return 0;
}

// The fade of a window that closed itself holds the window till its end; a window
// destroyed before (the host closes it, or stops) must not wait for a timer that may
// never run again.
HRESULT CSkribInputWndBase::Destroy() {
  // Stopping the animation drops the reference its closing step holds, which may be the last one.
  // This reference keeps the object valid until the base class has finished.
  ComPtr<ISkribInputWnd> hold(this);
  animation_.Stop();
  return CLWInputWindowImpl::Destroy();
}

void CSkribInputWndBase::SetSending(bool sending) {
  // Set before anything else, because UpdateCounter reads it to decide whether it may touch the
  // send and topic buttons.
  sending_ = sending;
  if (send_) send_->Enable(!sending);
  if (topic_) topic_->Enable(!sending);
  if (feedback_) feedback_->Enable(!sending);
  if (counter_) counter_->SetHidden(sending);
  edit_rest_.Set(edit_.get(), edit_cover_.get(), sending);
  SetAttachmentsSending(sending);
  // The plain Enable calls above know nothing of the text. This puts the buttons right for it, for
  // instance switching send off again where CanSend says no.
  if (!sending) UpdateCounter();
}

HRESULT CSkribInputWndBase::UpdateCounter() {
  // Ends here if the layout has not been loaded or had no edit.
  if (!edit_) return E_FAIL;
  LONG length = 0;
  edit_->GetMsgLength(&length, FALSE);
  // A text of 130 leaves 10 and one of 150 leaves -10. At exactly 140 the result is 0, which still
  // shows in the normal colour and needs no question in OnSend.
  remaining_ = kMaxLength - static_cast<int>(length);
  // Exactly one of the pair shows, and only in windows that offer it.
  const bool clear = Ask(&ISkribInputWnd::HasClearButton);
  if (clear_) clear_->SetHidden(!clear || length == 0);
  if (clear_off_) clear_off_->SetHidden(!clear || length != 0);
  if (counter_ && !Ask(&ISkribInputWnd::IsCounterHidden)) {
    counter_->SetClass(kCounterStyle);
    counter_->SetTextColor(remaining_ >= 0 ? kCounterColor : kCounterOverColor);
    const std::string digits = std::to_string(remaining_);
    counter_->SetText(std::u16string(digits.begin(), digits.end()));
  }
  if (send_ && !sending_ && !closing_) {
    const bool can = Ask(&ISkribInputWnd::CanSend);
    BOOL was = FALSE;
    send_->IsEnabled(&was);
    // Reported only on the change from off to on, so typing on with the button already enabled
    // adds no reports.
    if (can && !was) FireReport(u"0x8002501");
    send_->Enable(can);
  }
  // The button works only while a whole empty topic still fits. The edit's own maximum counts
  // here, not the 140 of a message, so a topic can be added to a text that is already too long to
  // send.
  if (topic_ && !sending_) topic_->Enable(length + kTopicRoom <= kMsgEditMaxLength);
  if (feedback_) feedback_->Enable(length + kFeedbackRoom <= kMsgEditMaxLength);
  return S_OK;
}

HRESULT CSkribInputWndBase::OnEditNotice(LONG result, UINT_PTR, IMVData* record) {
  if (result != CALLBACK_RESULT_SUCCEED || !record) return E_FAIL;
  // A notice without a type reads as 0xFF and falls to the default case: it is ignored, yet
  // answered with S_OK.
  switch (record->Value(MsgEditKey::kType, BYTE{0xFF})) {
    case kMsgEditSendKey:
      OnSend();
      break;
    case kMsgEditEvent:
      OnFilesFromEdit(record->Value(MsgEditKey::kData).get());
      break;
    case kMsgEditChanged:
      UpdateCounter();
      break;
    case kMsgEditEscape:
      CloseSelf();
      break;
    default:
      break;
  }
  return S_OK;
}

// Builds the layout entry called node into the existing child called name. The caller receives the
// container, not the new panel; the panel itself is remembered in frd_panel_ only when keep is
// set.
HRESULT CSkribInputWndBase::BuildInto(std::u16string_view node, std::u16string_view name, ILWElement** out, bool keep) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<ILWFrame> container;
  if (!lw::FindChildAs(SelfFrame(), name, &container)) return E_FAIL;
  ILWElement* built = nullptr;
  const std::u16string path = GetXtmlPathPrefix() + kLayoutFile + std::u16string(node);
  if (FAILED(Util::LW::RawCreateLWElementByXtml(path, &built, container.get(), {}, 0)) || !built) return E_FAIL;
  // Adopt takes over the reference that came with the raw pointer instead of adding another, which
  // would never be released.
  ComPtr<ILWElement> panel = ComPtr<ILWElement>::Adopt(built);
  if (keep) frd_panel_ = panel.As<ILWFrame>();
  *out = container.As<ILWElement>().Detach();
  return S_OK;
}

HRESULT CSkribInputWndBase::CreateFrdPanel(ILWElement** out) { return BuildInto(u"FrdPanel", u"FrdPanel", out, true); }

HRESULT CSkribInputWndBase::CreatePrivateMsgPanel(ILWElement** out) {
  return BuildInto(u"PrivateMsgPanel", u"PrivatePanel", out, false);
}

HRESULT CSkribInputWndBase::CreateImagePreviewContainer(ILWElement** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ISkribPicturePreviewContainer* row = MakePictureRow();
  if (!row) return E_FAIL;
  // The row pointer is borrowed; QueryInterface adds the reference that the caller then owns.
  return row->QueryInterface(ILWElement::kIid, reinterpret_cast<void**>(out));
}

HRESULT CSkribInputWndBase::CreateVideoPreviewContainer(ILWElement** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ISkribVideoAttachments* row = MakeVideoRow();
  if (!row) return E_FAIL;
  return row->QueryInterface(ILWElement::kIid, reinterpret_cast<void**>(out));
}

HRESULT CSkribInputWndBase::GetScreenRect(RECT* out) {
  if (out) GetWindowRect(out);
  return S_OK;
}

HRESULT CSkribInputWndBase::GetIndex(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = index_;
  return S_OK;
}

// A valid but unknown name, or a control the layout lacks, still returns S_OK with *out null, so
// callers must test the pointer and not just the result.
HRESULT CSkribInputWndBase::GetControlByName(BSTR name, ILWControl** out) {
  if (!out || !name || !*name) return E_INVALIDARG;
  *out = nullptr;
  const std::u16string_view asked(name);
  ComPtr<IUnknown> found;
  if (asked == u"ImagePreviewContainer") {
    found = QueryAs<IUnknown>(pictures_.get());
  } else {
    // The names callers use, and the layout's names they stand for.
    static constexpr std::pair<std::u16string_view, std::u16string_view> kNames[] = {
        {u"InputMsgEdit", u"InputMsgEdit"},   {u"EditDisableCtrl", u"EditDisableCtrl"},
        {u"ImageBtn", u"InputImage"},         {u"VideoBtn", u"InputVideo"},
        {u"TopicBtn", u"InputTopic"},         {u"FeedbackBtn", u"FeedBack"},
        {u"SendMsgBtn", u"SendMsg"},          {u"ResultInfoCtrl", u"ResultInfo"},
        {u"LoadingCtrl", u"SendMsgLoading"},  {u"ScreenCaptureBtn", u"CutImage"},
        {u"RelayCheckBtn", u"RelayCheckBtn"},
    };
    // Asking for "ImageBtn" looks up the layout's "InputImage". A name missing from the table is
    // not tried in the layout, so a new control must be listed here before callers can reach it.
    for (const auto& [alias, layout] : kNames) {
      if (alias != asked) continue;
      ComPtr<ILWElement> child;
      if (ILWFrame* self = SelfFrame(); self && SUCCEEDED(self->FindChild(layout, child.Put()))) found = child;
      break;
    }
  }
  if (found) found->QueryInterface(ILWControl::kIid, reinterpret_cast<void**>(out));
  return S_OK;
}

HRESULT CSkribInputWndBase::GetPreferredSize(LONG, LONG, SIZE* size) {
  if (!size) return E_INVALIDARG;
  // The window as its content measures at its present width, with room to grow downward.
  ComPtr<ILWCalcSize> measure = QueryAs<ILWCalcSize>(inner());
  SIZE now{};
  GetSize(&now);
  SIZE wanted{};
  if (!measure || FAILED(measure->CalcSize(now.cx, lw::kNoLimit, &wanted))) return E_FAIL;
  size->cy = wanted.cy;
  return S_OK;
}

// Measures with TRUE where UpdateCounter uses FALSE, so this length need not equal 140 minus the
// remaining count. A negative length becomes 0, since as a DWORD -1 would turn into 4294967295.
HRESULT CSkribInputWndBase::GetContentLength(DWORD* out) {
  if (!out) return E_INVALIDARG;
  LONG length = 0;
  if (edit_) edit_->GetMsgLength(&length, TRUE);
  *out = static_cast<DWORD>(std::max<LONG>(length, 0));
  return S_OK;
}

// Returns the value of the last UpdateCounter; nothing is measured here.
HRESULT CSkribInputWndBase::GetRemainingCount(int* out) {
  if (!out) return E_INVALIDARG;
  *out = remaining_;
  return S_OK;
}

// A hidden box counts as unchecked whatever its state. As hidden starts out TRUE, a box that
// cannot tell whether it shows is treated the same way.
bool CSkribInputWndBase::IsRelayChecked() const {
  BOOL checked = FALSE;
  if (relay_) {
    BOOL hidden = TRUE;
    relay_->GetHidden(&hidden);
    if (!hidden) relay_->GetCheck(&checked);
  }
  return checked != FALSE;
}

// The face picker opens under the window's middle, above it where the screen ends.
void CSkribInputWndBase::OnFaceToggle(IMVData* record) {
  FireReport(u"0x80024f6");
  CloseVideoInput();
  if (!face_picker_) face_picker_ = Util::Core::CreateObject<IHostFacePicker>();
  if (!face_picker_ || !record) return;
  if (record->Value(kToggleState) != kToggleOn) {
    face_picker_->Hide();
    return;
  }
  RECT window{}, button{};
  GetWindowRect(&window);
  face_->GetRect(&button);
  SIZE size{};
  face_picker_->GetSize(&size);
  const RECT screen = Util::LW::GetVirtualScreen();
  // Centres the picker under the window and then pushes it back inside the screen. With the window
  // from 800 to 1100, a picker 300 wide and the screen ending at 1000, x starts at 950 - 150 = 800
  // and moves to 700.
  LONG x = std::max((window.left + window.right) / 2 - size.cx / 2, screen.left);
  if (x + size.cx > screen.right) x = screen.right - size.cx;
  // Below if the picker fits under the button. With a height of 200 and the screen ending at 1080,
  // a button bottom of 800 gives 1001 and it opens below; 900 gives 1101, so it opens above the
  // button.
  const LONG y = button.bottom + size.cy + 1 < screen.bottom ? window.bottom - 5 : button.top - size.cy - 1;
  face_picker_->ShowAt(POINT{x, y}, Self(), face_chosen_.get());
  FireReport(u"0x8001b1a");
}

HRESULT CSkribInputWndBase::OnFaceChosen(LONG result, UINT_PTR, IMVData* record) {
  // The button is released before the result is checked, so a failed or empty choice does not
  // leave it pressed.
  if (face_) face_->SetPushed(FALSE);
  LONG face = 0;
  if (result != CALLBACK_RESULT_SUCCEED || !ChosenFaceNumber(record, &face)) return E_FAIL;
  FireReport(u"0x8001b1b");
  InsertFaceAtCaret(edit_.get(), face);
  return S_OK;
}

// The mention button lists the user's idols; the chosen one goes in as "@account ".
void CSkribInputWndBase::OnAtToggle(IMVData* record) {
  FireReport(u"0x80024ff");
  CloseVideoInput();
  if (record && record->Value(kToggleState) == kToggleOn) {
    // The edit's own mention handling rests while the button's list is open. OnMentionClosed, or
    // releasing the button, switches it on again.
    edit_->EnableMentions(FALSE);
    ShowMentionCandidates({}, false);
    return;
  }
  edit_->EnableMentions(TRUE);
  if (mentions_) mentions_->Hide(0);
}

// Shows the candidates for text, fetching the user's idols first when nothing is found.
// second_attempt stops that from repeating: after one fetch the list is shown even if it is still
// empty.
void CSkribInputWndBase::ShowMentionCandidates(const std::u16string& text, bool second_attempt) {
  if (!mentions_) mentions_ = Util::Core::CreateObject<IHostCandidateList>();
  ComPtr<ISkribInputLogicMgr> logic = Util::Core::GetService<ISkribInputLogicMgr>();
  ComPtr<IMVArray> found;
  if (logic) logic->GetAtNameList(CMVBSTR(text), found.Put());
  if ((!found || found->GetCount() == 0) && !second_attempt && SKPermission::API::IsAllowUpdateAllIdols()) {
    ComPtr<ISkribRelationMgr> relations = Util::Core::GetService<ISkribRelationMgr>();
    ComPtr<IMVData> scene;
    Util::Skrib::CreateSceneData(scene.Put(), ESKPAGE_TYPE{kMentionPage}, SKMsg::ECLIENT_TYPE{kMentionClient});
    const HRESULT hr = relations ? relations->UpdateMyIdols(1, idols_.get(), scene.get()) : E_FAIL;
    // The fetch is under way and OnIdolsFetched continues from there. With any other result the
    // code goes on and shows the list as it is.
    if (hr == S_OK || hr == E_PENDING) return;  // shown again when the idols came
  }
  if (!mentions_ || !at_) return;
  RECT button{};
  at_->GetRect(&button);
  // What the user types into the list arrives at OnMentionText, which calls this method again with
  // that text.
  mentions_->Show(button.left, button.top, button.bottom - button.top, found.get(), Self(), mention_chosen_.get(), 1, 1,
                  mention_text_.get(), mention_closed_.get());
}

HRESULT CSkribInputWndBase::OnIdolsFetched(LONG, IMVData*) {
  // Only while the user still waits for the list.
  BOOL pushed = FALSE;
  // Without a mention button pushed stays FALSE, so the fetched idols open no list.
  if (at_) at_->GetPushed(&pushed);
  if (pushed) ShowMentionCandidates({}, true);
  return S_OK;
}

HRESULT CSkribInputWndBase::OnMentionText(LONG result, UINT_PTR, IMVData* record) {
  if (result != CALLBACK_RESULT_SUCCEED || !record) return E_FAIL;
  // Passes true, so typing a name that matches nobody does not start a fetch for each change.
  ShowMentionCandidates(record->Value(CandidateKey::kInputText), true);
  return S_OK;
}

HRESULT CSkribInputWndBase::OnMentionChosen(LONG result, UINT_PTR, IMVData* record) {
  if (result != CALLBACK_RESULT_SUCCEED || !record) return E_FAIL;
  const std::u16string text = MentionInsertText(record->Value(CandidateKey::kSelText));
  if (!text.empty()) edit_->InsertHighlightText(text, FALSE);
  return S_OK;
}

HRESULT CSkribInputWndBase::OnMentionClosed(LONG, UINT_PTR, IMVData*) {
  // Runs with any result, so mentions work in the edit again and the button is released even if
  // nothing was chosen.
  edit_->EnableMentions(TRUE);
  if (at_) at_->SetPushed(FALSE);
  return S_OK;
}

void CSkribInputWndBase::OnClearClick(IMVData*) {
  edit_->Clear();
  UpdateCounter();
  edit_->SetFocus();
}

void CSkribInputWndBase::OnTopicClick(IMVData*) {
  FireReport(u"0x80024fe");
  edit_->InsertTopic({});
}

void CSkribInputWndBase::OnFeedbackClick(IMVData*) { edit_->InsertTopic(LoadPluginString(u"Skrib_FeedBack_Body")); }

// The menu of the two send keys; the one in use is checked.
void CSkribInputWndBase::OnSendModeClick(IMVData*) {
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu || !send_mode_) return;
  const DWORD mode = ReadSendMode();
  auto add = [&](const char16_t* name, std::u16string_view text, bool checked) {
    ComPtr<ILWMenuItem> item;
    // An item that cannot be created is left out; the rest of the menu still opens.
    if (FAILED(menu->CreateItem(item.Put())) || !item) return;
    item->SetName(name);
    item->SetText(text);
    item->SetChecked(checked);
    menu->AppendItem(item.get());
  };
  // A window that names no send modes offers no menu.
  CMVBSTR enter_text, ctrl_enter_text;
  if (FAILED(Outer()->GetSendModeTexts(&enter_text, &ctrl_enter_text))) return;
  add(kEnterItem, enter_text.View(), mode == kSendByEnter);
  add(kCtrlEnterItem, ctrl_enter_text.View(), mode == kSendByCtrlEnter);
  // Made once and reused each time the menu opens. The relay captures a bare this, which is why
  // LetGo has to reset it.
  if (!send_mode_items_) {
    send_mode_items_ =
        lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData* record) { return OnSendModeChosen(record); });
  }
  menu->SetCommandSink(send_mode_items_.get(), ToId(ControlEvent::kMenuCommand));
  RECT button{};
  send_mode_->GetRect(&button);
  // Keeps the window object alive while the menu is up, as a command handled meanwhile may close
  // it.
  ComPtr<ISkribInputWnd> hold(this);
  menu->TrackPopup(SelfFrame(), button.left, button.bottom, kMenuLeftAlign, nullptr);
}

HRESULT CSkribInputWndBase::OnSendModeChosen(IMVData* record) {
  const std::u16string name = record ? record->Value(kMenuName) : std::u16string();
  DWORD mode = 0;
  if (name == kEnterItem) {
    mode = kSendByEnter;
  } else if (name == kCtrlEnterItem) {
    mode = kSendByCtrlEnter;
  } else {
    // A command that is neither of the two items leaves the stored mode as it is.
    return S_OK;
  }
  // Stored before the tip changes and the event goes out, so a listener that reads the mode back
  // already gets the new one.
  WriteSendMode(mode);
  OnSendModeModify(mode);
  FireNamed(mode == kSendByEnter ? u"OnSendModeModify(1)" : u"OnSendModeModify(0)",
            &ISkribSendModeEvt::OnSendModeModify, mode);
  return S_OK;
}

// Only the send button's tip depends on the mode here. CreateBase calls this once with the stored
// mode, so the tip is right from the start.
HRESULT CSkribInputWndBase::OnSendModeModify(DWORD mode) {
  if (!send_) return S_OK;
  CMVBSTR tip;
  Outer()->GetSendTip(mode, &tip);
  send_->SetToolTip(tip.View());
  return S_OK;
}

void CSkribInputWndBase::ShowTip(const std::u16string& text, bool success) {
  // The tip hangs on the send button; a layout without one shows no result tips at all.
  if (!send_) return;
  RECT button{};
  send_->GetRect(&button);
  const POINT at = TipPoint(POINT{(button.left + button.right) / 2, button.bottom});
  // The tip grows to the left where it would pass the screen's right edge. On a screen 1920 wide,
  // a button centred at 1800 gives 2050 and so TOPRIGHT, while one at 1000 gives 1250 and so
  // TOPLEFT.
  const char16_t* anchor =
      (button.left + button.right) / 2 + kTipWidth > GetSystemMetrics(SM_CXSCREEN) ? u"TOPRIGHT" : u"TOPLEFT";
  BubbleTipMgr2::PopupBubbleTip(SelfFrame(), text, anchor, at, success ? kSuccessIcon : kFailureIcon, kTipMs);
}

// Half a second after the success tip: the host hears of the publish, and the window
// goes unless it has taken care of the success itself meanwhile.
void CSkribInputWndBase::OnTimer(DWORD id) {
  if (id != kCloseTimer) return;
  edit_->Clear();
  // The same question as in ShowSendResult, put a second time: the timer runs only because the
  // first answer was no, and the outer object may have changed its mind since.
  const bool handled = Ask(&ISkribInputWnd::HandleSendSuccess);
  if (auto notice = Util::Core::GetService<IHostUserActionNotice>()) notice->Notify(kUserActionPublished);
  if (handled) {
    closing_ = false;  // the window stays for the next message
    return;
  }
  CloseSelf();
}

// Loads the layout, finds its controls, creates the window and only then connects events. A
// failure leaves early with E_FAIL, so a caller must not use the window unless this succeeded.
HRESULT CSkribInputWndBase::CreateBase(std::u16string_view layout, IMVData* record) {
  if (!record) return E_INVALIDARG;
  // Into the window as a whole, the outer object first: the inner input window wraps the framework's window in turn.
  // An outer object that is no window has nothing to load into: a layout loaded beside it would stay for good.
  ComPtr<ILWElement> self = QueryAs<ILWElement>(Self());
  if (!self || !SelfFrame()) return E_FAIL;
  // Passing an existing element makes the layout load into this window instead of creating a new
  // one.
  ILWElement* target = self.get();
  const std::u16string path = GetXtmlPathPrefix() + kLayoutFile + std::u16string(layout);
  if (FAILED(Util::LW::RawCreateLWElementByXtml(path, &target, nullptr, {}, 0))) return E_FAIL;
  // The one control the window cannot do without. Those looked up below are optional, so their
  // members may be null and have to be tested before use.
  if (!lw::FindChildAs(SelfFrame(), u"InputMsgEdit", &edit_)) return E_FAIL;
  publish_->SetHandler(&CSkribInputWndBase::OnPublishReply);
  edit_notices_->SetHandler(&CSkribInputWndBase::OnEditNotice);
  lw::FindChildAs(SelfFrame(), u"SendMsg", &send_);
  lw::FindChildAs(SelfFrame(), u"closebutton", &close_);
  lw::FindChildAs(SelfFrame(), u"ResultInfo", &counter_);
  lw::FindChildAs(SelfFrame(), u"InputTopic", &topic_);
  lw::FindChildAs(SelfFrame(), u"FeedBack", &feedback_);
  lw::FindChildAs(SelfFrame(), u"DropMenuButton", &send_mode_);
  lw::FindChildAs(SelfFrame(), u"TitleText", &title_);
  lw::FindChildAs(SelfFrame(), u"RelayCheckBtn", &relay_);
  lw::FindChildAs(SelfFrame(), u"Face", &face_);
  lw::FindChildAs(SelfFrame(), u"ClearBtn", &clear_);
  lw::FindChildAs(SelfFrame(), u"ClearBtnDiable", &clear_off_);
  lw::FindChildAs(SelfFrame(), u"ImageCutLine", &cut_line_);
  lw::FindChildAs(SelfFrame(), u"AtUser", &at_);
  lw::FindChildAs(SelfFrame(), u"MsgPanel", &msg_panel_);
  lw::FindChildAs(SelfFrame(), u"EditDisableCtrl", &edit_cover_);
  face_chosen_->SetHandler(&CSkribInputWndBase::OnFaceChosen);
  mention_chosen_->SetHandler(&CSkribInputWndBase::OnMentionChosen);
  mention_closed_->SetHandler(&CSkribInputWndBase::OnMentionClosed);
  index_ = record->Value(InputWndKey::kIndex);
  mention_text_->SetHandler(&CSkribInputWndBase::OnMentionText);
  idols_->SetHandler(&CSkribInputWndBase::OnIdolsFetched);
  // The window must exist before Place, which reads its size, and before the event connections
  // below.
  if (FAILED(Create(nullptr, RECT{}, kWindowNormal))) return E_FAIL;
  SetUpAttachments();
  edit_->SetReportContext(0);
  if (send_) events_.Connect(send_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnSendClick);
  if (close_) events_.Connect(close_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnCloseClick);
  if (topic_) events_.Connect(topic_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnTopicClick);
  if (feedback_) {
    feedback_->SetHidden(!Ask(&ISkribInputWnd::IsFeedbackEnabled));
    events_.Connect(feedback_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnFeedbackClick);
  }
  if (clear_) events_.Connect(clear_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnClearClick);
  if (cut_line_) cut_line_->SetHidden(!Ask(&ISkribInputWnd::IsImageCutLineShown));
  if (face_) face_->SetHidden(!Ask(&ISkribInputWnd::IsFaceEnabled));
  if (at_) at_->SetHidden(!Ask(&ISkribInputWnd::IsAtEnabled));
  if (topic_) topic_->SetHidden(!Ask(&ISkribInputWnd::IsTopicEnabled));
  if (face_) events_.Connect(face_.get(), ControlEvent::kToggle, &CSkribInputWndBase::OnFaceToggle);
  if (at_) events_.Connect(at_.get(), ControlEvent::kToggle, &CSkribInputWndBase::OnAtToggle);
  if (relay_) {
    // Starts hidden, and a hidden box counts as unchecked in IsRelayChecked, so nothing is relayed
    // until the box is shown.
    relay_->SetHidden(TRUE);
    events_.Connect(relay_.get(), ControlEvent::kCheckChanged, &CSkribInputWndBase::OnRelayChanged);
  }
  if (send_mode_) events_.Connect(send_mode_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnSendModeClick);
  // Esc in any other control closes the window; the edit tells its own.
  keys_.Attach(Self());
  keys_.Connect(Self(), FrameEvent::kKeyDown, &CSkribInputWndBase::PreTranslateKey);
  keys_.Connect(Self(), FrameEvent::kWindowClosing, &CSkribInputWndBase::OnClosing);
  scene_ = record->Value(InputWndKey::kScene);
  wnd_type_ = record->Value(InputWndKey::kWndType);
  // Moves the window only if the record gives a place; otherwise ShowInputWindow centres it.
  Place(record);
  ApplyPanelColour();
  edit_->AddEditListener(edit_notices_.get());
  UpdateCounter();
  OnSendModeModify(ReadSendMode());
  // The sink stands between the host's events and this window and points back to it, so LetGo ends
  // both subscriptions and detaches the sink.
  choice_sink_ = com::Make<CChoiceSink>(this);
  send_mode_listening_ = Subscription(ISkribSendModeEvt::kIid, static_cast<ISkribSendModeEvt*>(choice_sink_.get()));
  look_listening_ = Subscription(IHostAppearanceEvt::kIid, static_cast<IHostAppearanceEvt*>(choice_sink_.get()));
  return S_OK;
}

HRESULT CSkribInputWndBase::OnCreate(ILWElement*, IMVData* record) {
  if (!record) return E_INVALIDARG;
  const std::u16string layout = record->Value(kLayoutNodeKey);
  // An empty layout name in the record falls back to kDefaultLayout.
  return CreateBase(layout.empty() ? std::u16string_view(kDefaultLayout) : std::u16string_view(layout), record);
}

HRESULT CSkribInputWndBase::ShowInputWindow() {
  if (!edit_) return E_FAIL;
  BOOL visible = FALSE;
  IsWindowVisible(&visible);
  // Placing happens only when the window is about to appear. Showing it again while visible leaves
  // it where the user has moved it.
  if (!visible) {
    if (centred_) CenterWindow(nullptr);
    // A window given a place past the right or bottom of every screen comes back near the corner.
    RECT now{};
    GetWindowRect(&now);
    const RECT screen = Util::LW::GetVirtualScreen();
    if (now.right > screen.right || now.bottom > screen.bottom) {
      // The size is kept: a window of 400 by 300 ends up at 20, 20, 420, 320.
      MoveWindow(RECT{kBackOnScreen, kBackOnScreen, kBackOnScreen + now.right - now.left,
                      kBackOnScreen + now.bottom - now.top});
    }
  }
  if (!WindowAnimationsOn()) {
    ShowWindow(kShowNormal);
  } else {
    // Almost transparent before it is shown, so it does not flash up at full strength before the
    // animation begins.
    SetWindowAlpha(1);
    ShowWindow(kShowNormal);
    animation_.Start(CWindowAnimation::Kind::kAppear, {});
  }
  edit_->SetFocus();
  UpdateCounter();
  return S_OK;
}

void CSkribInputWndBase::ApplyPanelColour() {
  if (!msg_panel_) return;
  // Created once and recoloured on later calls, so a change of look needs no new fill.
  if (!panel_fill_) panel_fill_ = Util::Core::CreateObject<ILWColorFill>();
  ComPtr<IHostAppearance> look = Util::Core::GetService<IHostAppearance>();
  if (!look || !panel_fill_) return;
  BOOL plain = FALSE;
  look->IsPlainLook(&plain);
  panel_fill_->SetColor(plain ? kPlainPanel : kClearPanel);
  msg_panel_->SetBackground(panel_fill_.get());
}

void CSkribInputWndBase::Place(IMVData* record) {
  const int left = record->Value(InputWndKey::kLeft, -1), top = record->Value(InputWndKey::kTop, -1);
  // Only both values at -1 mean "no place given". A left of -1 with a top of 50 is taken as a real
  // position, as coordinates may be negative on a screen left of the main one.
  centred_ = left == -1 && top == -1;
  if (centred_) return;  // centred when it shows
  RECT now{};
  GetWindowRect(&now);
  const LONG width = now.right - now.left, height = now.bottom - now.top;
  RECT at{left, top, left + width, top + height};
  MoveWindow(at);
}

void CSkribInputWndBase::CloseSelf() {
  // LetGo drops callbacks and connections that may hold the window, so a reference is needed until
  // the method ends.
  ComPtr<ISkribInputWnd> hold(this);
  LetGo();
  // A second call during the fade, for instance from another Esc, must not start the fade anew.
  if (vanishing_) return;
  BOOL visible = FALSE;
  IsWindowVisible(&visible);
  if (visible && WindowAnimationsOn()) {
    // The window stays until it has faded; the animation holds it till then.
    vanishing_ = true;
    // The captured hold keeps the object alive until the callback has run or the animation is
    // stopped; Destroy and OnClosing stop it for windows that go earlier.
    animation_.Start(CWindowAnimation::Kind::kVanish, [this, hold] { CloseWindow(FALSE); });
    return;
  }
  CloseWindow(FALSE);
}

void CSkribInputWndBase::LetGo() {
  // CloseSelf and OnClosing both come here for one closing, so the second call must do nothing;
  // otherwise the closing would be reported twice.
  if (let_go_) return;
  let_go_ = true;
  // Timer and callbacks go first, so that a late publish reply, idol list or choice no longer
  // reaches a window that is being taken down.
  timer_.Reset();
  publish_.Reset();
  edit_notices_.Reset();
  face_chosen_.Reset();
  mention_chosen_.Reset();
  mention_closed_.Reset();
  mention_text_.Reset();
  idols_.Reset();
  if (face_picker_) face_picker_->Hide();
  if (mentions_) mentions_->Hide(0);
  EndAttachments();
  send_mode_listening_.End();
  look_listening_.End();
  if (choice_sink_) choice_sink_->Detach();
  if (send_mode_items_) lw::ResetRelay(send_mode_items_.get());
  // The closing notice is not heard once the keys are let go: the record goes now.
  SendUsageRecord(kUsageClose);
  keys_.DisconnectAll();
  events_.DisconnectAll();
}

std::u16string CSkribInputWndBase::Text() const {
  std::u16string text;
  if (edit_) edit_->GetMsgText(&text, TRUE);
  return text;
}

LRESULT CSkribInputWndBase::PreTranslateKey(LWEvent* event, BOOL* handled) {
  // A negative key state means the key is held, so this matches Esc without Ctrl. Ctrl+Esc and all
  // other keys return 0 and pass on unhandled.
  if (event->x == kVkEscape && Util::LW::GetKeyState(kVkControl) >= 0) {
    if (handled) *handled = TRUE;
    CloseSelf();
    return 1;
  }
  return 0;
}

// By its class id, alone or inside an outer object; by the framework's factory under the
// interface id, as the inner object of every publishing window.
SKRIB_OBJECT_ENTRY(CSkribInputWndBase);
SKRIB_LW_CLASS_AS(CSkribInputWndBase, ISkribInputWnd::kIid, u"");

}  // namespace publish
