#pragma once
// What every publishing window shares as the outer object around its body: the body
// (CSkribInputWndBase, made by the framework's factory under the id of ISkribInputWnd)
// does the work and asks this object the window's questions. The answers here are
// those of a plain window, and the body's own defaults where a window has nothing to
// add; each kind answers its own. Every framework operation and the body's own
// operations go to the body unchanged. UI thread only.

#include <string>
#include <string_view>

#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/popup_window_impl.h"
#include "platform/taskline/callback_sink.h"
#include "ui/publish/api/input_wnd.h"
#include "ui/publish/api/msg_edit.h"
#include "ui/shell/api/page_types.h"

namespace publish {

/// The skin styles of the windows that answer a message or a user: plain, and while
/// pictures are attached.
inline constexpr char16_t kAnswerStyle[] = u"com.mirevo.skrib:Skrib_InputWindow_ReplyOrReBroadcast";
inline constexpr char16_t kAnswerWithPicturesStyle[] =
    u"com.mirevo.skrib:Skrib_InputWindow_ReplyOrReBroadcastWithImage";
/// The skin's looks of the result line: a refusal and a success.
inline constexpr char16_t kFailureStyle[] = u"com.mirevo.skrib:Skrib_SendFailureSta";
inline constexpr char16_t kSuccessStyle[] = u"com.mirevo.skrib:Skrib_SendSuccSta";

class CPublishingWnd : public lw::CLWPopupWindowImpl<ISkribInputWnd> {
 public:
  CPublishingWnd() : CLWPopupWindowImpl(ISkribInputWnd::kIid) {}

  /// The window's creation (CreateParts, which starts with CreateBase); the window shows
  /// last unless CreateParts has shown it: a window refused on the way never shows.
  HRESULT OnCreate(ILWElement* parent, IMVData* record) override;

  /// Sendable with text.
  HRESULT CanSend(BOOL* out) override { return Answer(out, !Text().empty()); }
  HRESULT IsPictureEnabled(BOOL* out) override { return Inner(&ISkribInputWnd::IsPictureEnabled, out); }
  /// The topic, mention and face buttons show unless a window hides them.
  HRESULT IsTopicEnabled(BOOL* out) override { return Answer(out, true); }
  HRESULT IsFeedbackEnabled(BOOL* out) override { return Inner(&ISkribInputWnd::IsFeedbackEnabled, out); }
  HRESULT IsAtEnabled(BOOL* out) override { return Answer(out, true); }
  HRESULT IsFaceEnabled(BOOL* out) override { return Answer(out, true); }
  HRESULT FillPublishRecord(IMVData* request) override { return Inner(&ISkribInputWnd::FillPublishRecord, request); }
  HRESULT IsCounterHidden(BOOL* out) override { return Inner(&ISkribInputWnd::IsCounterHidden, out); }
  HRESULT OnAttachmentsChanged(BOOL pictures, BOOL video, DWORD music) override {
    return Inner(&ISkribInputWnd::OnAttachmentsChanged, pictures, video, music);
  }
  HRESULT HandleSendSuccess(BOOL* handled) override { return Inner(&ISkribInputWnd::HandleSendSuccess, handled); }
  HRESULT IsMusicEnabled(BOOL* out) override { return Inner(&ISkribInputWnd::IsMusicEnabled, out); }
  HRESULT HasClearButton(BOOL* out) override { return Inner(&ISkribInputWnd::HasClearButton, out); }
  HRESULT IsImageCutLineShown(BOOL* out) override { return Inner(&ISkribInputWnd::IsImageCutLineShown, out); }
  HRESULT IsVideoEnabled(BOOL* out) override { return Inner(&ISkribInputWnd::IsVideoEnabled, out); }
  HRESULT GetSendTip(DWORD mode, BSTR* out) override { return Inner(&ISkribInputWnd::GetSendTip, mode, out); }
  HRESULT GetSendFailureText(BYTE kind, IMVData* reply, BSTR* out) override {
    return Inner(&ISkribInputWnd::GetSendFailureText, kind, reply, out);
  }
  HRESULT GetSendModeTexts(BSTR* enter, BSTR* ctrl_enter) override {
    return Inner(&ISkribInputWnd::GetSendModeTexts, enter, ctrl_enter);
  }

  HRESULT GetScreenRect(RECT* out) override { return Inner(&ISkribInputWnd::GetScreenRect, out); }
  HRESULT GetIndex(DWORD* out) override { return Inner(&ISkribInputWnd::GetIndex, out); }
  HRESULT GetControlByName(BSTR name, ILWControl** out) override {
    return Inner(&ISkribInputWnd::GetControlByName, name, out);
  }
  HRESULT CreateFrdPanel(ILWElement** out) override { return Inner(&ISkribInputWnd::CreateFrdPanel, out); }
  HRESULT CreatePrivateMsgPanel(ILWElement** out) override {
    return Inner(&ISkribInputWnd::CreatePrivateMsgPanel, out);
  }
  HRESULT CreateImagePreviewContainer(ILWElement** out) override {
    return Inner(&ISkribInputWnd::CreateImagePreviewContainer, out);
  }
  HRESULT CreateVideoPreviewContainer(ILWElement** out) override {
    return Inner(&ISkribInputWnd::CreateVideoPreviewContainer, out);
  }
  HRESULT GetPreferredSize(LONG width, LONG height, SIZE* size) override {
    return Inner(&ISkribInputWnd::GetPreferredSize, width, height, size);
  }
  HRESULT ShowInputWindow() override {
    shown_ = true;
    return Inner(&ISkribInputWnd::ShowInputWindow);
  }
  HRESULT GetContentLength(DWORD* out) override { return Inner(&ISkribInputWnd::GetContentLength, out); }
  HRESULT GetContentType(BYTE* out) override { return Inner(&ISkribInputWnd::GetContentType, out); }
  HRESULT UpdateCounter() override { return Inner(&ISkribInputWnd::UpdateCounter); }
  HRESULT AddPictures(IMVArray* paths) override { return Inner(&ISkribInputWnd::AddPictures, paths); }
  HRESULT GetRemainingCount(int* out) override { return Inner(&ISkribInputWnd::GetRemainingCount, out); }
  HRESULT ClearContent() override { return Inner(&ISkribInputWnd::ClearContent); }

  /// The skin's looks of the result line: a refusal and a success.
  enum class ResultLook { kFailure, kSuccess };
  /// Writes a result in place of the counter, in the skin's look of a refusal or of a success.
  void ShowResultText(const std::u16string& text, ResultLook look);

 protected:
  static HRESULT Answer(BOOL* out, bool value) {
    if (!out) return E_POINTER;
    *out = value ? TRUE : FALSE;
    return S_OK;
  }
  static HRESULT AnswerText(BSTR* out, std::u16string_view text) {
    if (!out) return E_INVALIDARG;
    *out = CMVBSTR(text).Detach();
    return S_OK;
  }

  /// The window's own creation, which starts with CreateBase.
  virtual HRESULT CreateParts(IMVData* record) = 0;
  /// Has the body load the layout node `layout` of the publishing windows' file and take
  /// the record's place. E_FAIL when the layout or its edit is missing.
  HRESULT CreateBase(std::u16string_view layout, IMVData* record);

  ISkribMsgEdit* edit() const { return edit_.get(); }
  ILWButton* send_button() const { return send_.get(); }
  /// The text as it is sent.
  std::u16string Text() const;
  /// Builds the layout node "FrdPanel" into the container of that name; null when it cannot.
  ComPtr<ILWFrame> BuildFrdPanel();
  /// Builds the layout node "PrivateMsgPanel" into the container "PrivatePanel"; null when it cannot.
  ComPtr<ILWFrame> BuildPrivateMsgPanel();
  void SetTitleText(const std::u16string& title);
  /// Shows the relay box ("also rebroadcast"), ticked or not.
  void ShowRelayCheck(bool checked);
  bool IsRelayChecked();
  /// Counts a visit of the window's page: the broadcast page or the dialogue page.
  static void ReportPage(ESKPAGE_TYPE page_type);
  /// Gives the window its skin style for what is attached: `with_pictures` while
  /// pictures show without a video, `plain` otherwise.
  void ApplyAttachmentStyle(bool pictures, bool video, const char16_t* plain, const char16_t* with_pictures);

 private:
  template <class... P, class... A>
  HRESULT Inner(HRESULT (ISkribInputWnd::*op)(P...), A... args) {
    ComPtr<ISkribInputWnd> body = QueryAs<ISkribInputWnd>(inner());
    return body ? ((*body).*op)(args...) : E_FAIL;
  }
  template <class I>
  ComPtr<I> Control(std::u16string_view name);
  ComPtr<ILWFrame> BuildPanel(HRESULT (ISkribInputWnd::*build)(ILWElement**));

  bool shown_ = false;
  ComPtr<ISkribMsgEdit> edit_;
  ComPtr<ILWButton> send_;
};

}  // namespace publish
