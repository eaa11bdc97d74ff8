#pragma once
// The body every publishing window shares: it loads the window's layout, takes its
// place from the creation record, keeps the window inside the screen's right and
// bottom edges, closes on Esc or the close button without asking, counts the
// characters left, offers the topic button and the send-mode menu, and sends. What
// differs between the windows it asks of its outer object, the window around it.

#include <string>
#include <utility>

#include "core/api/events.h"
#include "media/api/music_share.h"
#include "media/api/picture_container.h"
#include "media/api/video_input.h"
#include "media/api/video_preview_container.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/aggregate.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/candidate_list.h"
#include "platform/services/face_picker.h"
#include "platform/services/host_appearance_evt.h"
#include "platform/services/screen_capture.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/image_capture_btn.h"
#include "ui/publish/api/input_wnd.h"
#include "ui/publish/api/msg_edit.h"
#include "ui/publish/edit_rest.h"
#include "ui/publish/send_mode.h"
#include "ui/publish/window_animation.h"

namespace publish {

/// The creation record's layout node of the publishing windows' file that the body
/// loads; "BroadcastWnd" without one. Each window names its own before the body's creation.
inline constexpr Key<std::u16string> kLayoutNodeKey{u"strLayoutNode"};

/// The body of every publishing window. Made alone (by its class id or the framework's
/// factory) it is a window of its own whose questions answer the defaults; inside a
/// window, each question goes to the outer object its inner window names.
class CSkribInputWndBase final : public com::Containable<lw::CLWInputWindowImpl<ISkribInputWnd>> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribInputWndBase;

  // The questions' defaults.
  HRESULT CanSend(BOOL*) override { return E_NOTIMPL; }
  HRESULT IsPictureEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT IsTopicEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT IsFeedbackEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT IsAtEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT IsFaceEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT FillPublishRecord(IMVData*) override { return E_NOTIMPL; }
  HRESULT IsCounterHidden(BOOL*) override { return E_NOTIMPL; }
  HRESULT OnAttachmentsChanged(BOOL, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT HandleSendSuccess(BOOL*) override { return E_NOTIMPL; }
  HRESULT IsMusicEnabled(BOOL* out) override { return Answer(out, false); }
  HRESULT HasClearButton(BOOL* out) override { return Answer(out, false); }
  HRESULT IsImageCutLineShown(BOOL* out) override { return Answer(out, true); }
  HRESULT IsVideoEnabled(BOOL* out) override { return Answer(out, false); }
  HRESULT GetSendTip(DWORD mode, BSTR* out) override;
  HRESULT GetSendFailureText(BYTE kind, IMVData* reply, BSTR* out) override;
  HRESULT GetSendModeTexts(BSTR* enter, BSTR* ctrl_enter) override;

  // Its own operations.
  HRESULT GetScreenRect(RECT* out) override;
  HRESULT GetIndex(DWORD* out) override;
  HRESULT GetControlByName(BSTR name, ILWControl** out) override;
  HRESULT CreateFrdPanel(ILWElement** out) override;
  HRESULT CreatePrivateMsgPanel(ILWElement** out) override;
  HRESULT CreateImagePreviewContainer(ILWElement** out) override;
  HRESULT CreateVideoPreviewContainer(ILWElement** out) override;
  HRESULT GetPreferredSize(LONG width, LONG height, SIZE* size) override;
  /// Shows the window; with the host's window animations on it fades in and comes down onto its place.
  HRESULT ShowInputWindow() override;
  HRESULT GetContentLength(DWORD* out) override;
  HRESULT GetContentType(BYTE* out) override;
  HRESULT UpdateCounter() override;
  HRESULT AddPictures(IMVArray* paths) override;
  HRESULT GetRemainingCount(int* out) override;
  HRESULT ClearContent() override;

  /// Loads the layout node the record names and takes the record's place; the window
  /// shows when ShowInputWindow is called. E_FAIL when the layout or its edit is missing.
  HRESULT OnCreate(ILWElement* parent, IMVData* record) override;
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;
  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;
  /// While the window fades in or out, its place is where it comes to rest: the next
  /// window cascades from there and popups open beside it.
  HRESULT GetWindowRect(RECT* out) override {
    if (out && animation_.running()) {
      *out = animation_.resting_place();
      return S_OK;
    }
    return CLWInputWindowImpl::GetWindowRect(out);
  }
  /// However the window goes, a fade that still runs lets go of it first.
  HRESULT Destroy() override;
  HRESULT MoveWindow(const RECT& screen) override {
    if (animation_.running() && !animation_.stepping()) {
      animation_.Retarget(screen);
      return S_OK;
    }
    return CLWInputWindowImpl::MoveWindow(screen);
  }

 private:
  static HRESULT Answer(BOOL* out, bool value) {
    if (!out) return E_POINTER;
    *out = value ? TRUE : FALSE;
    return S_OK;
  }
  /// The window as a whole: the outer object its inner window names, the body itself when alone.
  /// Not counted; it lives as long as the window.
  IUnknown* Self();
  /// The window's answers to its questions: the outer object's, the body's own defaults when alone.
  ComPtr<ISkribInputWnd> Outer();
  /// The outer object's answer to a yes-or-no question; FALSE when it gives none.
  bool Ask(HRESULT (ISkribInputWnd::*question)(BOOL*));
  /// The body's part of the creation: loads `layout` and takes the record's place.
  HRESULT CreateBase(std::u16string_view layout, IMVData* record);
  /// Closes the window; with the host's window animations on it fades and rises first.
  void CloseSelf();
  // Once: ends timers, requests, listeners and popups, which would keep the window
  // alive, and counts the close.
  void LetGo();
  /// The text as it is sent.
  std::u16string Text() const;
  bool IsRelayChecked() const;
  /// 1 when the edit holds text, 4 with pictures, 8 with a video, 16 with music.
  BYTE ContentType();
  /// The send key or button: checks, cuts to the limit when the user agrees and publishes.
  void OnSend();
  void Place(IMVData* record);
  /// A screen point of a child as it stands now, as the window's tips take it: in the
  /// window's coordinates, where the child will be once the window has come to rest.
  /// Tips do not follow the window's moves, so one asked for while it fades in must
  /// point at the child's final place.
  POINT TipPoint(POINT screen) {
    RECT shown{}, rest{};
    CLWInputWindowImpl::GetWindowRect(&shown);
    GetWindowRect(&rest);
    return {screen.x - shown.left + (rest.left - shown.left), screen.y - shown.top + (rest.top - shown.top)};
  }
  /// Colours the message panel after the host's look: white in the plain look, clear otherwise.
  void ApplyPanelColour();
  /// Makes the window the one that gets the keys when another has them.
  void TakeKeyboardFocus();
  HRESULT OnAppearanceChanged() {
    ApplyPanelColour();
    return S_OK;
  }
  ComPtr<ILWFrame> BuildPanel(std::u16string_view node, std::u16string_view container);
  void OnCloseClick(IMVData*) { CloseSelf(); }
  void OnSendClick(IMVData*) { OnSend(); }
  void OnTopicClick(IMVData*);
  void OnFeedbackClick(IMVData*);
  void OnRelayChanged(IMVData*) { UpdateCounter(); }
  void OnClearClick(IMVData*);
  void OnFaceToggle(IMVData* record);
  HRESULT OnFaceChosen(LONG result, UINT_PTR cookie, IMVData* record);
  void OnAtToggle(IMVData* record);
  /// Shows the idols that match `text` under the mention button; an empty first answer
  /// has the idols fetched and shows them once they came.
  void ShowMentionCandidates(const std::u16string& text, bool second_attempt);
  HRESULT OnIdolsFetched(LONG result, IMVData* reply);
  HRESULT OnMentionChosen(LONG result, UINT_PTR cookie, IMVData* record);
  HRESULT OnMentionText(LONG result, UINT_PTR cookie, IMVData* record);
  HRESULT OnMentionClosed(LONG result, UINT_PTR cookie, IMVData* record);
  void OnSendModeClick(IMVData*);
  HRESULT OnSendModeChosen(IMVData* record);
  HRESULT OnSendModeModify(DWORD mode);
  HRESULT OnEditNotice(LONG result, UINT_PTR cookie, IMVData* record);
  LRESULT PreTranslateKey(LWEvent* event, BOOL* handled);
  void Publish();
  HRESULT OnPublishReply(LONG result, UINT_PTR cookie, IMVData* reply);
  /// The server wants the user to confirm: asks, then sends the kept request again.
  HRESULT Verify(IMVData* reply);
  void ShowSendResult(bool succeeded, BYTE kind, IMVData* reply);
  void SetSending(bool sending);
  /// A usage record of this window's page (its type, with the scene it was opened from).
  void SendUsageRecord(DWORD what);
  LRESULT OnClosing(LWEvent* event, BOOL* handled);
  void ShowTip(const std::u16string& text, bool success);
  void OnTimer(DWORD id);

  // Attachments: input_wnd_attachments.cpp.
  void SetUpAttachments();
  void EndAttachments();
  /// Disables the attachment buttons while a send runs; afterwards each takes what its row has room for.
  void SetAttachmentsSending(bool sending);
  /// Pictures go up before the message; false when there are none to upload.
  bool StartPictureUpload();
  void FillAttachments(IMVData* request);
  void OnPictureClick(IMVData*);
  void OnCaptureStarted(IMVData*) { capture_flag_ = 1; }
  bool AddPicture(const std::u16string& path);
  /// The rows of pictures and of the video, made on first need; null when they cannot be.
  ISkribPicturePreviewContainer* MakePictureRow();
  ISkribVideoAttachments* MakeVideoRow();
  /// Builds `node` of the layout file into the child `container` and answers the container.
  HRESULT BuildInto(std::u16string_view node, std::u16string_view container, ILWElement** out, bool keep);
  void ShowPictureError(BYTE code);
  HRESULT OnPictureNotify(LONG result, UINT_PTR cookie, IMVData* record);
  void OnFilesFromEdit(IMVData* data);
  void OnVideoToggle(IMVData* record);
  /// A picker opened beside the edit closes the window for a video link first.
  void CloseVideoInput();
  HRESULT OnVideoNotify(LONG result, UINT_PTR cookie, IMVData* record);
  void OnMusicToggle(IMVData* record);
  void OnMusicState(IMVData* record);
  void OnScrollLeft(IMVData*);
  void OnScrollRight(IMVData*);
  void UpdateScrollArrows();
  void LayoutAttachments();
  void ShowRow(ILWFrame* row, bool shown);
  bool PointerOn(ILWFrame* button);
  void SetPushedQuietly(ILWButton* button, bool pushed);
  bool IsOwnIndex(DWORD id) const { return id == index_; }
  HRESULT OnPreCamera(UINT_PTR* window);
  HRESULT OnPasteIntoClip();
  HRESULT OnSelectMusicInfo(DWORD id, IMVData* music);
  HRESULT OnWebMusicUrlTransFinished(DWORD id, BSTR text);
  HRESULT OnSelectWinHidden(DWORD id, DWORD normal);
  HRESULT OnVideoInputInfo(DWORD id, IMVData* video);
  HRESULT OnVideoInputInfoForCommonUrl(DWORD id, BSTR text);
  HRESULT OnVideoInputWinHidden(DWORD id, int kind, DWORD by_click);

  int remaining_ = 140;
  std::u16string scene_;
  DWORD wnd_type_ = 0;
  bool sending_ = false;
  bool closing_ = false;  // a send succeeded; the window goes when its timer fires
  bool let_go_ = false;
  bool vanishing_ = false;  // closed by itself, the window fades before it goes
  bool centred_ = false;    // the record asked for the default place: the middle of the screen
  ComPtr<IMVData> last_request_;
  ComPtr<ISkribMsgEdit> edit_;
  ComPtr<ILWStatic> counter_, title_;
  ComPtr<ILWCheckButton> relay_;
  ComPtr<ILWButton> send_, close_, topic_, feedback_, send_mode_, face_, at_, clear_;
  ComPtr<ILWControl> clear_off_, cut_line_;
  ComPtr<IHostFacePicker> face_picker_;
  ComPtr<IHostCandidateList> mentions_;
  CControlEventSink<CSkribInputWndBase> events_{this};
  CFrameEventSink<CSkribInputWndBase> keys_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> publish_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> edit_notices_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> face_chosen_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> mention_chosen_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> mention_closed_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> mention_text_{this};
  CCallbackSinkHolder<ReplySink<CSkribInputWndBase>> idols_{this};
  ComPtr<ILWControlEventListener> send_mode_items_;
  // Hears a send mode chosen in any input and the host's changes of look, while the window lives.
  class CChoiceSink final : public com::Object<ISkribSendModeEvt, IHostAppearanceEvt> {
   public:
    explicit CChoiceSink(CSkribInputWndBase* owner) : owner_(owner) {}
    HRESULT OnSendModeModify(DWORD mode) override { return owner_ ? owner_->OnSendModeModify(mode) : E_UNEXPECTED; }
    HRESULT OnAppearanceChanged() override { return owner_ ? owner_->OnAppearanceChanged() : E_UNEXPECTED; }
    void Detach() { owner_ = nullptr; }

   private:
    CSkribInputWndBase* owner_;
  };
  ComPtr<CChoiceSink> choice_sink_;
  Subscription send_mode_listening_, look_listening_;
  ComPtr<ILWFrame> msg_panel_;
  ComPtr<ILWFrame> edit_cover_;  // lies over the edit during a send when the edit draws in the Hei face
  CEditRest edit_rest_;          // the edit during a send
  ComPtr<ILWFrame> frd_panel_;   // what CreateFrdPanel built
  ComPtr<ILWColorFill> panel_fill_;
  CWindowAnimation animation_{static_cast<ILWWindow*>(this), static_cast<ILWWindowSideB*>(this)};

  DWORD index_ = 0;
  ComPtr<ILWButton> image_, video_, music_, left_, right_;
  ComPtr<ISkribImageCaptureBtn> cut_;
  ComPtr<ILWFrame> strip_, image_panel_, video_panel_, music_panel_, loading_;
  ComPtr<ISkribPicturePreviewContainer> pictures_;
  ComPtr<ISkribVideoAttachments> videos_;
  ComPtr<ISkribMusicContainer> musics_;
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> picture_notices_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> video_notices_{this};
  DWORD capture_flag_ = 0;  // 0: the last pictures came from the picture button, 1: from a capture
  bool picture_hint_pending_ = true;
  bool last_picture_not_gif_ = false;
  bool relayout_pending_ = false;
  bool error_pending_ = false;
  BYTE pending_error_ = 0;
  LONG strip_offset_ = 0;
  bool skip_music_click_ = false;
  bool quiet_ = false;   // a toggle's state is being set by the window itself
  LONG strip_room_ = 0;  // the window's growth while the strip shows
  // Hears the capture, music and video windows of every input while this window lives.
  class CAttachmentSink final : public com::Object<IScreenCaptureEvt, ISkribMusicSelectEvt, ISkribVideoInputEvt> {
   public:
    explicit CAttachmentSink(CSkribInputWndBase* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }
    HRESULT OnPreCamera(UINT_PTR* window) override { return owner_ ? owner_->OnPreCamera(window) : E_UNEXPECTED; }
    HRESULT OnPasteIntoClip() override { return owner_ ? owner_->OnPasteIntoClip() : E_UNEXPECTED; }
    HRESULT OnCaptureEnd() override { return S_OK; }
    HRESULT OnSelectMusicInfo(DWORD id, IMVData* music) override {
      return owner_ ? owner_->OnSelectMusicInfo(id, music) : E_UNEXPECTED;
    }
    HRESULT OnWebMusicUrlTransFinished(DWORD id, BSTR text) override {
      return owner_ ? owner_->OnWebMusicUrlTransFinished(id, text) : E_UNEXPECTED;
    }
    HRESULT OnSelectWinHidden(DWORD id, DWORD normal) override {
      return owner_ ? owner_->OnSelectWinHidden(id, normal) : E_UNEXPECTED;
    }
    HRESULT OnVideoInputInfo(DWORD id, IMVData* video) override {
      return owner_ ? owner_->OnVideoInputInfo(id, video) : E_UNEXPECTED;
    }
    HRESULT OnVideoInputInfoForCommonUrl(DWORD id, BSTR text) override {
      return owner_ ? owner_->OnVideoInputInfoForCommonUrl(id, text) : E_UNEXPECTED;
    }
    HRESULT OnVideoInputWinHidden(DWORD id, int kind, DWORD by_click) override {
      return owner_ ? owner_->OnVideoInputWinHidden(id, kind, by_click) : E_UNEXPECTED;
    }

   private:
    CSkribInputWndBase* owner_;
  };
  ComPtr<CAttachmentSink> attachment_sink_;
  Subscription capture_listening_, music_listening_, video_listening_;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

}  // namespace publish
