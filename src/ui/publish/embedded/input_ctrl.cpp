#include "ui/publish/embedded/input_ctrl.h"

#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/openers/api/topic_limits.h"
#include "core/text/api/common_text.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/window.h"
#include "platform/services/host_dialogs.h"
#include "platform/services/user_action_notice.h"
#include "timeline/api/msg_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/publish/publish_failure.h"
#include "ui/shell/api/data_report.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribInputWnd.xml|Skrib_InputCtrl";
constexpr int kMaxLength = 140;
constexpr LONG kTopicRoom = 10;  // "#", the placeholder and "#"
constexpr COLORREF kCounterColor = 0xFF808080;
constexpr COLORREF kCounterOverColor = 0xFFFB770C;
constexpr char16_t kEnterItem[] = u"IDM_EnterSendMsg";
constexpr char16_t kCtrlEnterItem[] = u"IDM_CTRLENTER_SENDMSG";
constexpr DWORD kTipMs = 5000;
constexpr LONG kTipWidth = 250;
constexpr BYTE kContentText = 0x01, kContentPictures = 0x04, kContentVideo = 0x08, kContentMusic = 0x10;
constexpr BYTE kResultOk = 0;
constexpr BYTE kResultVerify = 104;
constexpr BYTE kResultVerifyAgain = 105;
constexpr char16_t kFailureIcon[] = u"sysres:Misc\\Bluebar\\BlueBar006.png";
constexpr DWORD kSendUsageReport = 0x80032B3;
constexpr DWORD kReportTopic = 2, kReportSend = 5;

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
inline constexpr Key<ComPtr<IMVArray>> kVideos{u"arrVideoUrl"};
inline constexpr Key<ComPtr<IMVArray>> kMusics{u"arrMusicUrl"};

}  // namespace

HRESULT CSkribInputCtrl::OnCreate(ILWElement* parent, IMVData* init) {
  if (!init) return E_INVALIDARG;
  if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
  ILWFrame* self = SelfFrame();
  if (!lw::FindChildAs(self, u"InputPanel", &panel_) || !lw::FindChildAs(self, u"MsgPanel", &msg_panel_) ||
      !lw::FindChildAs(self, u"RichMediaFrame", &media_frame_) || !lw::FindChildAs(self, u"left_button", &left_) ||
      !lw::FindChildAs(self, u"right_button", &right_) || !lw::FindChildAs(self, u"RichInfoPanel", &strip_) ||
      !lw::FindChildAs(self, u"ImagePanel", &image_panel_) || !lw::FindChildAs(self, u"TaskPanel", &task_panel_) ||
      !lw::FindChildAs(self, u"MusicPanel", &music_panel_) || !lw::FindChildAs(self, u"VideoPanel", &video_panel_) ||
      !lw::FindChildAs(self, u"InputMsgEdit", &edit_) || !lw::FindChildAs(self, u"EditDisableCtrl", &cover_) ||
      !lw::FindChildAs(self, u"Face", &face_) || !lw::FindChildAs(self, u"AtUser", &at_) ||
      !lw::FindChildAs(self, u"InputImage", &image_) || !lw::FindChildAs(self, u"CutImage", &cut_) ||
      !lw::FindChildAs(self, u"InputVideo", &video_) || !lw::FindChildAs(self, u"Music", &music_) ||
      !lw::FindChildAs(self, u"InputTopic", &topic_) || !lw::FindChildAs(self, u"SendMsg", &send_) ||
      !lw::FindChildAs(self, u"SendMsgLoading", &loading_) || !lw::FindChildAs(self, u"LeftWordNumCtrl", &counter_) ||
      !lw::FindChildAs(self, u"DropMenuButton", &send_mode_)) {
    return E_FAIL;
  }
  publish_->SetHandler(&CSkribInputCtrl::OnPublishReply);
  edit_notices_->SetHandler(&CSkribInputCtrl::OnEditNotify);
  picture_notices_->SetHandler(&CSkribInputCtrl::OnPictureContainerNotify);
  video_notices_->SetHandler(&CSkribInputCtrl::OnVideoContainerNotify);
  face_chosen_->SetHandler(&CSkribInputCtrl::OnFaceChosen);
  mention_chosen_->SetHandler(&CSkribInputCtrl::OnMentionChosen);
  mention_text_->SetHandler(&CSkribInputCtrl::OnMentionInputText);
  mention_hidden_->SetHandler(&CSkribInputCtrl::OnMentionListHidden);

  edit_->SetReportContext(1);
  events_.Connect(image_.get(), ControlEvent::kClick, &CSkribInputCtrl::ChoosePictureFiles);
  events_.Connect(topic_.get(), ControlEvent::kClick, &CSkribInputCtrl::OnTopicClick);
  events_.Connect(send_.get(), ControlEvent::kClick, &CSkribInputCtrl::OnSendClick);
  events_.Connect(send_mode_.get(), ControlEvent::kClick, &CSkribInputCtrl::OnSendModeClick);
  events_.Connect(video_.get(), ControlEvent::kToggle, &CSkribInputCtrl::OnVideoToggle);
  events_.Connect(cut_.get(), kImageCaptureStarting, &CSkribInputCtrl::OnCaptureStarted);
  cut_->SetPasteTarget(edit_.get());
  Outer()->OnAttachmentsChanged(FALSE, FALSE, 0);

  image_->SetToolTip(LoadPluginString(u"Skrib_ImageSupport_InputImage"));
  video_->SetToolTip(LoadPluginString(u"Skrib_Video_InputVideo"));
  music_->SetToolTip(LoadPluginString(u"SkribMusic_InputWin_IconToolTips"));
  const BOOL pictures = Ask(&ISkribInputCtrl::IsPictureEnabled) ? FALSE : TRUE;
  image_->SetHidden(pictures);
  cut_->SetHidden(pictures);
  if (!Ask(&ISkribInputCtrl::IsTopicEnabled)) topic_->SetHidden(TRUE);
  if (!Ask(&ISkribInputCtrl::IsMusicEnabled)) music_->SetHidden(TRUE);
  if (!Ask(&ISkribInputCtrl::IsVideoEnabled)) video_->SetHidden(TRUE);
  swallow_music_toggle_ = false;

  events_.Connect(music_.get(), ControlEvent::kToggle, &CSkribInputCtrl::OnMusicToggle);
  events_.Connect(at_.get(), ControlEvent::kToggle, &CSkribInputCtrl::OnAtUserToggle);
  events_.Connect(face_.get(), ControlEvent::kToggle, &CSkribInputCtrl::OnFaceToggle);
  edit_->AddEditListener(edit_notices_.get());
  UpdateCounter();
  OnSendModeModify(publish::ReadSendMode());
  cut_->SetReadyFlag();

  WatchTopFrame();
  events_.Connect(left_.get(), ControlEvent::kClick, &CSkribInputCtrl::OnScrollLeft);
  events_.Connect(right_.get(), ControlEvent::kClick, &CSkribInputCtrl::OnScrollRight);
  send_mode_listening_ = Listen<ISkribSendModeEvt>(this);
  capture_listening_ = Listen<IScreenCaptureEvt>(this);
  music_listening_ = Listen<ISkribMusicSelectEvt>(this);
  video_listening_ = Listen<ISkribVideoInputEvt>(this);
  return S_OK;
}

HRESULT CSkribInputCtrl::Destroy() {
  send_mode_listening_.End();
  capture_listening_.End();
  music_listening_.End();
  video_listening_.End();
  SKLOG(3, u"Skrib|Music", u"InputWnd Destroy");
  Util::Misc::UnlockAutoHide(1);
  ShowMusicWindow(false);
  if (auto share = Util::Core::GetService<ISkribShareVideoMgr>())
    share->CloseVideoInputWnd(static_cast<DWORD>(kIndex), SkribShareVideo::EHomeEmbed);
  if (face_picker_) face_picker_->Hide();
  if (mentions_) mentions_->Hide(0);
  for (auto* holder : {&publish_, &edit_notices_, &picture_notices_, &video_notices_, &face_chosen_, &mention_chosen_,
                       &mention_text_, &mention_hidden_}) {
    holder->Reset();
  }
  if (send_mode_items_) lw::ResetRelay(send_mode_items_.get());
  events_.DisconnectAll();
  top_frame_.DetachAll();
  top_.Reset();
  destroyed_ = true;
  return inner() ? inner()->Destroy() : E_FAIL;
}

// Every message of the box and its children passes here on its way up.
HRESULT CSkribInputCtrl::OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  if (!event) return Base::OnEvent(sender, event, handled, result);
  switch (event->id) {
    case FrameEvent::kLeftDown: {
      ComPtr<IUnknown> outer;
      if (inner()) inner()->GetOuter(outer.Put());
      if (sender && outer && QueryAs<IUnknown>(sender).get() == QueryAs<IUnknown>(outer.get()).get() && edit_) {
        QueryAs<ILWControl>(Identity())->SetFocus();
      }
      break;
    }
    case FrameEvent::kKeyDown:
      if (OnKeyDown(event, handled)) return S_OK;
      break;
    case FrameEvent::kFocusChanged:
      WatchTopFrame();
      break;
    case FrameEvent::kSizeChanged:
      if (sender && strip_ && QueryAs<IUnknown>(sender).get() == QueryAs<IUnknown>(strip_.get()).get()) {
        OnStripResized();
      }
      break;
    default:
      break;
  }
  return Base::OnEvent(sender, event, handled, result);
}

// Files dropped on the box, its edit too, are pictures for the message.
HRESULT CSkribInputCtrl::OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  if (event && event->id == FrameEvent::kDrop) {
    OnDrop(sender, event, handled, result);
    if (handled && *handled) return S_OK;
  }
  return Base::OnFilterEvent(sender, event, handled, result);
}

// Esc closes the music window; PageUp and PageDown leave the edit for the page.
bool CSkribInputCtrl::OnKeyDown(LWEvent* event, BOOL* handled) {
  const bool ctrl = Util::LW::GetKeyState(kVkControl) < 0;
  if (event->x == kVkEscape && !ctrl) {
    if (handled) *handled = FALSE;
    if (IsPushed(music_.get())) {
      Util::Misc::UnlockAutoHide(1);
      ShowMusicWindow(false);
      OnSelectWinHidden(static_cast<DWORD>(kIndex), FALSE);
      if (handled) *handled = TRUE;
    }
    return true;
  }
  if ((event->x == kVkPrior && !ctrl) || event->x == kVkNext) {
    ComPtr<ILWWindow> window;
    ComPtr<ILWElement> focused;
    if (SUCCEEDED(SelfFrame()->GetOwnerWindow(window.Put())) && window &&
        SUCCEEDED(window->GetFocusElement(focused.Put())) && focused &&
        QueryAs<IUnknown>(focused.get()).get() == QueryAs<IUnknown>(edit_.get()).get() && handled) {
      *handled = FALSE;
    }
  }
  return false;
}

// A move of the window that holds the box closes its pickers. A page puts the box
// into its window after making it, so the top frame is looked for again on use.
void CSkribInputCtrl::WatchTopFrame() {
  ComPtr<ILWFrame> top;
  if (!SelfFrame() || FAILED(SelfFrame()->GetRootFrame(top.Put())) || !top || top == top_) return;
  top_frame_.DetachAll();
  top_ = top;
  top_frame_.Attach(top_.get());
  top_frame_.AddMsgHandler(top_.get(), FrameEvent::kWindowMoved, &CSkribInputCtrl::OnTopFrameMoved);
}

HRESULT CSkribInputCtrl::OnTopFrameMoved(LWEvent*, BOOL*) {
  ClosePopups(FALSE);
  return 0;
}

HRESULT CSkribInputCtrl::GetScreenRect(RECT* out) {
  if (out && SelfFrame()) SelfFrame()->GetRect(out);
  return S_OK;
}

HRESULT CSkribInputCtrl::GetIndex(LONG* out) {
  if (!out) return E_INVALIDARG;
  *out = kIndex;
  return S_OK;
}

HRESULT CSkribInputCtrl::GetControlByName(std::u16string_view name, ILWControl** out) {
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
  } else if (name == u"ScreenCaptureBtn") {
    found = cut_.get();
  } else {
    // The containers are there once something was attached.
    IUnknown* container = nullptr;
    if (name == u"ImagePreviewContainer") container = pictures_.get();
    if (name == u"MusicContainer") container = musics_.get();
    if (name == u"VideoPreviewContainer") container = videos_.get();
    if (container) *out = QueryAs<ILWControl>(container).Detach();
    return S_OK;
  }
  ComPtr<ILWControl> control = QueryAs<ILWControl>(found);
  if (!control) return E_FAIL;
  *out = control.Detach();
  return S_OK;
}

HRESULT CSkribInputCtrl::GetPreferredSize(LONG width, LONG height, SIZE* out) {
  auto measure = QueryAs<ILWCalcSize>(panel_.get());
  if (!out || !measure || FAILED(measure->CalcSize(width, height, out))) return S_OK;
  // The panel's margins belong to the box's height.
  RECT margin{};
  if (SUCCEEDED(panel_->GetMargin(&margin))) out->cy += margin.top + margin.bottom;
  return S_OK;
}

HRESULT CSkribInputCtrl::GetContentType(BYTE* out) {
  if (!out) return E_INVALIDARG;
  *out = 0;
  BYTE text = 0;
  if (edit_ && SUCCEEDED(edit_->HasText(&text)) && text) *out |= kContentText;
  if (PictureCount() > 0) *out |= kContentPictures;
  DWORD videos = 0;
  if (videos_ && SUCCEEDED(videos_->GetVideoCount(&videos)) && videos > 0) *out |= kContentVideo;
  if (HasMusic()) *out |= kContentMusic;
  return S_OK;
}

HRESULT CSkribInputCtrl::UpdateCounter() {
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

HRESULT CSkribInputCtrl::GetContentLength(LONG* out) {
  if (!out) return E_INVALIDARG;
  *out = 0;
  return edit_ ? edit_->GetMsgLength(out, TRUE) : E_FAIL;
}

HRESULT CSkribInputCtrl::GetRemainingCount(LONG* out) {
  if (!out) return E_INVALIDARG;
  *out = remaining_;
  return S_OK;
}

HRESULT CSkribInputCtrl::SetPictureContainerStyle(DWORD style) {
  picture_style_ = style;
  return S_OK;
}

HRESULT CSkribInputCtrl::OnSendModeModify(DWORD mode) {
  if (send_) send_->SetToolTip(publish::PublishSendTip(mode));
  return S_OK;
}

ComPtr<ISkribInputCtrl> CSkribInputCtrl::Outer() {
  ComPtr<IUnknown> outer;
  if (inner()) inner()->GetOuter(outer.Put());
  ComPtr<ISkribInputCtrl> asked = QueryAs<ISkribInputCtrl>(outer.get());
  return asked ? asked : ComPtr<ISkribInputCtrl>(this);
}

bool CSkribInputCtrl::Ask(HRESULT (ISkribInputCtrl::*question)(BOOL*)) {
  BOOL answer = FALSE;
  ComPtr<ISkribInputCtrl> outer = Outer();
  (outer.get()->*question)(&answer);
  return answer != FALSE;
}

HRESULT CSkribInputCtrl::Pushed(ILWButton* button, BOOL* out) {
  if (!out) return E_INVALIDARG;
  *out = IsPushed(button) ? TRUE : FALSE;
  return S_OK;
}

bool CSkribInputCtrl::IsPushed(ILWButton* button) {
  BOOL pushed = FALSE;
  return button && SUCCEEDED(button->GetPushed(&pushed)) && pushed;
}

HRESULT CSkribInputCtrl::OnEditNotify(LONG result, UINT_PTR, IMVData* record) {
  if (result != CALLBACK_RESULT_SUCCEED || !record) return S_OK;
  switch (record->Value(MsgEditKey::kType, BYTE{0xFF})) {
    case kMsgEditSendKey:
      if (!Ask(&ISkribInputCtrl::IsOutOfView)) Send();
      break;
    case kMsgEditEvent:
      OnFilesFromEdit(record->Value(MsgEditKey::kData).get());
      break;
    case kMsgEditChanged:
      UpdateCounter();
      break;
    // The host's panel stays up while the name candidates show.
    case kMsgEditCandidatesHidden:
      if (!IsPushed(at_.get())) Util::Misc::UnlockAutoHide(1);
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
void CSkribInputCtrl::Send() {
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

void CSkribInputCtrl::TrimToLimit() {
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

void CSkribInputCtrl::Publish() {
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
  ComPtr<IMVArray> list;
  if ((content & kContentPictures) && SUCCEEDED(pictures_->GetUploadedPictures(list.Put())) && list &&
      list->GetCount() > 0) {
    request->Set(kPictures, list);
  }
  list.Reset();
  if ((content & kContentVideo) && SUCCEEDED(videos_->GetVideos(list.Put())) && list && list->GetCount() > 0) {
    request->Set(kVideos, list);
  }
  list.Reset();
  if ((content & kContentMusic) && SUCCEEDED(musics_->GetMusicList(list.Put())) && list && list->GetCount() > 0) {
    request->Set(kMusics, list);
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

HRESULT CSkribInputCtrl::OnPublishReply(LONG result, UINT_PTR, IMVData* reply) {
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

HRESULT CSkribInputCtrl::Verify(IMVData* reply) {
  const MVBuffer asked = reply->Value(kVerifyBuffer);
  const std::u16string reason =
      Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(asked.data()), asked.size()));
  ComPtr<ISkribVerifyWnd> verify = Util::Core::CreateObject<ISkribVerifyWnd>();
  ComPtr<ISkribInputCtrl> hold(this);
  const bool confirmed = verify && SUCCEEDED(verify->Init(reason, OwnerFrame())) && verify->Run();
  // Gone while the user was asked: nothing more is sent or touched.
  if (destroyed_ || !sending_) return S_OK;
  ComPtr<ISkribMsgMgr> messages = Util::Core::GetService<ISkribMsgMgr>();
  if (!confirmed || !last_request_ || !messages) {
    strip_offset_ = 0;
    SetSending(false);
    EnableAttachButtons();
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

void CSkribInputCtrl::ShowSendResult(bool succeeded, BYTE kind, IMVData* reply) {
  SetSending(false);
  if (succeeded) {
    DWORD unused = 0;
    Outer()->OnPublishSucceeded(&unused);
    if (auto notice = Util::Core::GetService<IHostUserActionNotice>()) notice->Notify(kUserActionPublished);
    return;
  }
  EnableAttachButtons();
  std::u16string text;
  if (kind == kFailTopics) {
    SKLOG(3, u"SKMsg", u"发送消息收到server的错误提示码为：%u", 1u);
    CFmtString fmt;
    fmt.PropertyDWord(u"COUNT", static_cast<DWORD>(SKTopic::API::GetMaxTopicCountInMsg()));
    text = std::u16string(fmt.DoFormat(LoadPluginString(u"Skrib_SendFailure_TooMuchTopic")));
  } else {
    const BYTE code = kind == kFailServer && reply ? reply->Value(kResult, BYTE{0}) : BYTE{0};
    SKLOG(3, u"SKMsg", u"发送消息收到server的错误提示码为：%u", unsigned{code});
    text = LoadPluginString(publish::PublishResultText(code));
  }
  ShowTip(text);
}

// While a send runs the edit and the buttons rest and the loading mark shows.
void CSkribInputCtrl::SetSending(bool sending) {
  sending_ = sending;
  topic_->Enable(!sending);
  cut_->Enable(!sending);
  edit_rest_.Set(edit_.get(), cover_.get(), sending);
  loading_->SetHidden(!sending);
  if (sending) {
    for (ILWButton* button : {send_.get(), image_.get(), video_.get(), music_.get()}) button->Enable(FALSE);
    return;
  }
  LONG length = 0;
  edit_->GetMsgLength(&length, FALSE);
  send_->Enable(length != 0);
  UpdateCounter();
}

// After a failed or abandoned send each attachment button takes what its container has room for.
void CSkribInputCtrl::EnableAttachButtons() {
  image_->Enable(IsFull(pictures_.get()) ? FALSE : TRUE);
  if (!IsFull(pictures_.get())) image_->SetToolTip(LoadPluginString(u"Skrib_ImageSupport_InputImage"));
  video_->Enable(VideoFull() ? FALSE : TRUE);
  music_->Enable(MusicFull() ? FALSE : TRUE);
}

void CSkribInputCtrl::ShowTip(const std::u16string& text, ILWFrame* under) {
  if (Ask(&ISkribInputCtrl::IsOutOfView) || !SelfFrame()) return;
  RECT button{}, self{};
  (under ? under : send_.get())->GetRect(&button);
  SelfFrame()->GetRect(&self);
  const LONG x = (button.left + button.right) / 2;
  const POINT at{x - self.left, button.bottom - self.top};
  const char16_t* anchor = GetSystemMetrics(SM_CXSCREEN) < x + kTipWidth ? u"TOPRIGHT" : u"TOPLEFT";
  BubbleTipMgr2::PopupBubbleTip(SelfFrame(), text, anchor, at, kFailureIcon, kTipMs);
}

void CSkribInputCtrl::OnTopicClick(IMVData*) {
  edit_->InsertTopic({});
  Outer()->ReportAction(kReportTopic);
}

// The menu of the two send keys; the one in use is checked.
void CSkribInputCtrl::OnSendModeClick(IMVData*) {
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

HRESULT CSkribInputCtrl::OnSendModeChosen(IMVData* record) {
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

SKRIB_OBJECT_ENTRY(CSkribInputCtrl);
SKRIB_LW_CLASS_AS(CSkribInputCtrl, ISkribInputCtrl::kIid, u"SkribInputCtrl");
