#include "ui/publish/input_wnd_base.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/text/api/common_text.h"
#include "platform/corekit/convert.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/input_state.h"
#include "platform/services/host_dialogs.h"
#include "timeline/api/msg_mgr.h"
#include "ui/base/api/layout_loading.h"

namespace publish {

namespace {
constexpr char16_t kLayoutFile[] = u"Skrib\\SkribInput.xml|";
constexpr LONG kMaxLength = 140;
constexpr DWORD kCloseTimer = 1;
constexpr DWORD kCloseDelayMs = 500;
constexpr DWORD kTipMs = 5000;
constexpr LONG kTipWidth = 250;
constexpr BYTE kContentText = 0x01;
constexpr BYTE kResultOk = 0;
constexpr BYTE kResultVerify = 104;
constexpr BYTE kResultVerifyAgain = 105;
constexpr char16_t kSuccessText[] = u"Skrib_SendFailure_Succ";
constexpr char16_t kSuccessIcon[] = u"sysres:Misc\\Bluebar\\BlueBar001.png";
constexpr char16_t kFailureIcon[] = u"sysres:Misc\\Bluebar\\BlueBar006.png";

// Failure kinds of a send.
enum SendFailure : BYTE { kFailRefused = 0, kFailTopics = 1, kFailUpload = 2, kFailServer = 3 };

inline constexpr Key<BYTE> kContentType{u"cContentType"};
inline constexpr Key<std::u16string> kContent{u"strContent"};
inline constexpr Key<bool> kVerified{u"bVarified"};
inline constexpr Key<MVBuffer> kSign{u"bufSign"};
inline constexpr Key<MVBuffer> kVerifyBuffer{u"bufVarified"};
inline constexpr Key<bool> kRelayCheck{u"bRelayCheck"};
inline constexpr Key<BYTE> kResult{u"cResult"};
}  // namespace

const char16_t* CSkribInputWndBase::GetSendFailureText(BYTE kind, IMVData* reply) {
  if (kind == kFailRefused) return u"Skrib_SendFailure_NetWork";
  if (kind == kFailTopics) return u"Skrib_SendFailure_TooMuchTopic";
  const BYTE result = reply ? reply->Value(kResult) : BYTE{0};
  SKLOG(3, u"SKMsg", u"发送消息收到server的错误提示码为：%u", unsigned{result});
  switch (result) {
    case 0:
      return u"Skrib_SendFailure_NetWork";
    case 4:
      return u"Skrib_SendFailure_LawLess";
    case 6:
      return u"Skrib_PublishFailure_Block";
    case 9:
      return u"Skrib_SendFailure_SafeProblem";
    case 10:
      return u"Skrib_SendFailure_HighFrequency";
    case 11:
      return u"Skrib_SendFailure_RootDelete";
    default:
      return u"Skrib_SendFailure_Other";
  }
}

void CSkribInputWndBase::OnSend() {
  // One send at a time, and none while a sent window waits to close.
  if (sending_ || closing_ || !CanSend()) return;
  LONG length = 0;
  edit_->GetTextLength(&length);
  if (length > kMaxLength) {
    const int answer = Util::Skrib::MessageBoxExW(SelfFrame(), LoadPluginString(u"IDS_Over_140Tips").c_str(),
                                                  LoadPluginString(u"SKChat_OKOrCanceWndTitle").c_str(),
                                                  kMbOkCancel | kMbIconInformation, nullptr, nullptr);
    if (answer != kIdOk || sending_ || closing_) return;
    const std::u16string cut = SKCommon::API::ContentCut(Text());
    edit_->Clear();
    edit_->InsertText(cut.size() > static_cast<size_t>(kMaxLength) ? cut.substr(0, kMaxLength) : cut, nullptr);
  }
  SetSending(true);
  Publish();
}

void CSkribInputWndBase::Publish() {
  ComPtr<ISkribMsgMgr> messages = Util::Core::GetService<ISkribMsgMgr>();
  if (!messages) {
    ShowSendResult(false, kFailRefused, nullptr);
    return;
  }
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  request->Set(kContentType, kContentText);
  request->Set(kContent, Text());
  request->Set(kVerified, false);
  request->Set(kSign, MVBuffer{});
  request->Set(kVerifyBuffer, MVBuffer{});
  request->Set(kRelayCheck, false);
  FillPublishRecord(request.get());
  last_request_ = request;
  if (FAILED(messages->PublishMsg(request.get(), publish_.get()))) ShowSendResult(false, kFailRefused, nullptr);
}

HRESULT CSkribInputWndBase::OnPublishReply(LONG result, UINT_PTR, IMVData* reply) {
  if (!sending_) return S_OK;
  if (result == CALLBACK_RESULT_SUCCEED) {
    if (!reply) {
      ShowSendResult(false, kFailServer, nullptr);
      return S_OK;
    }
    const BYTE code = reply->Value(kResult, BYTE{0xFF});
    if (code == kResultVerify || code == kResultVerifyAgain) return Verify(reply);
    ShowSendResult(code == kResultOk, kFailServer, code == kResultOk ? nullptr : reply);
  } else if (result == CALLBACK_RESULT_TIMEOUT) {
    ShowSendResult(false, kFailRefused, reply);
  } else if (result == CALLBACK_RESULT_FAILED) {
    ShowSendResult(false, kFailServer, reply);
  }
  return S_OK;
}

HRESULT CSkribInputWndBase::Verify(IMVData* reply) {
  const MVBuffer asked = reply->Value(kVerifyBuffer);
  const std::u16string reason =
      Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(asked.data()), asked.size()));
  ComPtr<IHostVerifyWindow> verify = Util::Core::CreateObject<IHostVerifyWindow>();
  ComPtr<ISkribInputWnd> hold(this);
  const bool confirmed = verify && SUCCEEDED(verify->Init(reason, SelfFrame())) && verify->Run();
  BOOL closed = FALSE;
  IsClosed(&closed);
  if (closed || !sending_) return S_OK;  // closed while the user was asked
  if (!confirmed || !last_request_) {
    SetSending(false);
    return E_FAIL;
  }
  MVBuffer sign, answer;
  verify->GetSign(&sign);
  verify->GetVerifyData(&answer);
  last_request_->Set(kVerified, true);
  last_request_->Set(kSign, sign);
  last_request_->Set(kVerifyBuffer, answer);
  ComPtr<ISkribMsgMgr> messages = Util::Core::GetService<ISkribMsgMgr>();
  if (!messages || FAILED(messages->PublishMsg(last_request_.get(), publish_.get()))) {
    ShowSendResult(false, kFailRefused, nullptr);
  }
  return S_OK;
}

void CSkribInputWndBase::ShowSendResult(bool succeeded, BYTE kind, IMVData* reply) {
  SetSending(false);
  if (!succeeded) {
    ShowTip(LoadPluginString(GetSendFailureText(kind, reply)), false);
    return;
  }
  closing_ = true;
  if (send_) send_->Enable(FALSE);
  ShowTip(LoadPluginString(kSuccessText), true);
  timer_.SetTimeout(kCloseDelayMs, kCloseTimer);
}

void CSkribInputWndBase::SetSending(bool sending) {
  sending_ = sending;
  if (send_) send_->Enable(!sending);
  edit_->Enable(!sending);
}

void CSkribInputWndBase::ShowTip(const std::u16string& text, bool success) {
  if (!send_) return;
  RECT button{}, window{};
  send_->GetRect(&button);
  GetWindowRect(&window);
  const POINT at{(button.left + button.right) / 2 - window.left, button.bottom - window.top};
  const RECT screen = Util::LW::GetWorkArea(POINT{button.left, button.bottom});
  const char16_t* anchor = (button.left + button.right) / 2 + kTipWidth > screen.right ? u"TOPRIGHT" : u"TOPLEFT";
  BubbleTipMgr2::PopupBubbleTip(SelfFrame(), text, anchor, at, success ? kSuccessIcon : kFailureIcon, kTipMs);
}

void CSkribInputWndBase::OnTimer(DWORD id) {
  if (id != kCloseTimer) return;
  edit_->Clear();
  CloseSelf();
}

HRESULT CSkribInputWndBase::GetIndex(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = index_;
  return S_OK;
}

HRESULT CSkribInputWndBase::GetScreenRect(RECT* out) {
  if (!out) return E_INVALIDARG;
  return GetWindowRect(out);
}

HRESULT CSkribInputWndBase::GetControlByName(std::u16string_view name, ILWElement** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  return FindChild(name, out);
}

HRESULT CSkribInputWndBase::CreateBase(std::u16string_view layout, IMVData* record) {
  if (!record) return E_INVALIDARG;
  index_ = record->Value(InputWndKey::kIndex);
  if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayoutFile + std::u16string(layout), nullptr))) return E_FAIL;
  if (!lw::FindChildAs(SelfFrame(), u"InputMsgEdit", &edit_)) return E_FAIL;
  publish_->SetHandler(&CSkribInputWndBase::OnPublishReply);
  lw::FindChildAs(SelfFrame(), u"SendBtn", &send_);
  lw::FindChildAs(SelfFrame(), u"closebutton", &close_);
  if (FAILED(Create(nullptr, RECT{}, kWindowNormal))) return E_FAIL;
  if (send_) events_.Connect(send_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnSendClick);
  if (close_) events_.Connect(close_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnCloseClick);
  keys_.Attach(edit_.get());
  keys_.Connect(edit_.get(), FrameEvent::kKeyDown, &CSkribInputWndBase::OnKeyDown);
  Place(record);
  ShowWindow(kShowNormal);
  edit_->SetFocus();
  return S_OK;
}

void CSkribInputWndBase::Place(IMVData* record) {
  const int left = record->Value(InputWndKey::kLeft, -1), top = record->Value(InputWndKey::kTop, -1);
  if (left == -1 && top == -1) {
    CenterWindow(nullptr);
    return;
  }
  RECT now{};
  GetWindowRect(&now);
  const LONG width = now.right - now.left, height = now.bottom - now.top;
  RECT at{left, top, left + width, top + height};
  // Only the right and bottom edges are kept inside the work area.
  const RECT screen = Util::LW::GetWorkArea(POINT{left, top});
  if (at.right > screen.right) at = {screen.right - width, at.top, screen.right, at.bottom};
  if (at.bottom > screen.bottom) at = {at.left, screen.bottom - height, at.right, screen.bottom};
  MoveWindow(at);
}

void CSkribInputWndBase::CloseSelf() {
  ComPtr<ISkribInputWnd> hold(this);
  timer_.Reset();
  publish_.Reset();
  keys_.DisconnectAll();
  events_.DisconnectAll();
  CloseWindow(FALSE);
}

std::u16string CSkribInputWndBase::Text() const {
  std::u16string text;
  if (edit_) edit_->GetText(&text);
  return text;
}

LRESULT CSkribInputWndBase::OnKeyDown(LWEvent* event, BOOL* handled) {
  if (event->x == kVkEscape) {
    if (handled) *handled = TRUE;
    CloseSelf();
    return 1;
  }
  // Ctrl+Enter sends; Enter alone makes a new line.
  if (event->x == kVkReturn && Util::LW::GetKeyState(kVkControl) < 0) {
    if (handled) *handled = TRUE;
    OnSend();
    return 1;
  }
  return 0;
}

}  // namespace publish
