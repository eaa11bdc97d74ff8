#pragma once
// The body every publishing window shares: it loads the window's layout, takes its
// place from the creation record, keeps the window inside the screen's right and
// bottom edges, closes on Esc or the close button without asking, counts the
// characters left, offers the topic button and the send-mode menu, and sends.

#include <string>
#include <utility>

#include "core/api/events.h"
#include "media/api/music_share.h"
#include "media/api/picture_container.h"
#include "media/api/video_input.h"
#include "media/api/video_preview_container.h"
#include "net/api/cs_callback_sink.h"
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
#include "ui/publish/send_mode.h"
#include "ui/publish/window_animation.h"

namespace publish {

/// The skin styles of the windows that answer a message or a user: plain, and while
/// pictures are attached.
inline constexpr char16_t kAnswerStyle[] = u"com.mirevo.skrib:Skrib_InputWindow_ReplyOrReBroadcast";
inline constexpr char16_t kAnswerWithPicturesStyle[] =
    u"com.mirevo.skrib:Skrib_InputWindow_ReplyOrReBroadcastWithImage";

class CSkribInputWndBase : public lw::CLWInputWindowImpl<ILWInputWindow> {
 public:
  /// The skin's looks of the result line: a refusal and a success.
  enum class ResultLook { kFailure, kSuccess };
  /// Writes a result in place of the counter, in the skin's look of a refusal or of a success.
  void ShowResultText(const std::u16string& text, ResultLook look);
  /// Attaches the pictures of these paths in order; stops at the first one refused.
  void AddPictures(IMVArray* paths);
  /// Empties the edit and every attachment.
  void ClearContent();
  /// 1 when the edit holds text, 4 with pictures, 8 with a video, 16 with music.
  BYTE GetContentType();
  /// Builds the window (`CreateParts`) and shows it last: a window refused on the way never shows.
  HRESULT OnCreate(ILWElement* parent, IMVData* record) final;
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

 protected:
  /// The window's own creation, which starts with CreateBase; the window shows when it succeeds.
  virtual HRESULT CreateParts(IMVData* record) = 0;
  /// Shows the window, where CreateParts has not yet; with the host's window animations on it fades in
  /// and comes down onto its place.
  void ShowInputWindow();
  /// Loads the layout node `layout` of the publishing windows' file and takes the
  /// record's place. E_FAIL when the layout or its edit is missing.
  HRESULT CreateBase(std::u16string_view layout, IMVData* record);
  /// Closes the window; with the host's window animations on it fades and rises first.
  void CloseSelf();
  // Once: ends timers, requests, listeners and popups, which would keep the window
  // alive, and counts the close.
  void LetGo();

  ISkribMsgEdit* edit() const { return edit_.get(); }
  ILWButton* send_button() const { return send_.get(); }
  /// The text as it is sent.
  std::u16string Text() const;
  /// Writes the characters left into the counter and enables the buttons that depend on them.
  void UpdateCounter();
  /// Builds the layout node "FrdPanel" into the container of that name; null when it cannot.
  ComPtr<ILWFrame> CreateFrdPanel();
  /// Builds the layout node "PrivateMsgPanel" into the container "PrivatePanel"; null when it cannot.
  ComPtr<ILWFrame> CreatePrivateMsgPanel();
  void SetTitleText(const std::u16string& title);
  void ShowTopicButton(bool show);
  void ShowFaceButton(bool show);
  void ShowMentionButton(bool show);
  /// Shows the relay box ("also rebroadcast"), ticked or not.
  void ShowRelayCheck(bool checked);
  bool IsRelayChecked() const;
  /// Counts a visit of the window's page: the broadcast page or the dialogue page.
  static constexpr DWORD kBroadcastPage = 34;
  static constexpr DWORD kDialogPage = 36;
  static void ReportPage(DWORD page_type);
  /// The characters left of the 140 a message may hold, as last counted (negative over it).
  int remaining() const { return remaining_; }

  /// Whether the window's content may go out now.
  virtual bool CanSend() { return !Text().empty(); }
  /// True when the window took care of a successful send itself: the base then shows
  /// no tip and keeps the window open.
  virtual bool HandleSendSuccess() { return false; }
  /// True when a button beside the edit empties it.
  virtual bool HasClearButton() { return false; }
  /// True when the feedback button, which inserts the feedback topic, shows.
  virtual bool IsFeedbackEnabled() { return false; }
  /// True when the window writes its own text where the counter goes.
  virtual bool IsCounterHidden() { return false; }
  /// Adds the window's own fields to the publish request.
  virtual void FillPublishRecord(IMVData* /*request*/) {}
  /// The string-bundle id of the text shown for a failed send of `kind`.
  virtual const char16_t* GetSendFailureText(BYTE kind, IMVData* reply);
  /// The tooltip of the send button for a send mode.
  virtual std::u16string GetSendTip(DWORD mode);
  /// Which attachments the window takes; none unless it says so.
  virtual bool IsPictureEnabled() { return false; }
  virtual bool IsVideoEnabled() { return false; }
  virtual bool IsMusicEnabled() { return false; }
  /// Told after every change of the attachment strip.
  virtual void OnAttachmentsChanged(bool /*pictures*/, bool /*video*/, DWORD /*music*/) {}
  /// True when the line that sets the picture buttons apart shows.
  virtual bool IsImageCutLineShown() { return true; }
  /// Gives the window its skin style for what is attached: `with_pictures` while
  /// pictures show without a video, `plain` otherwise.
  void ApplyAttachmentStyle(bool pictures, bool video, const char16_t* plain, const char16_t* with_pictures);
  /// The string-bundle ids of the send-mode menu's items: Enter, then Ctrl+Enter.
  virtual std::pair<const char16_t*, const char16_t*> GetSendModeTexts() {
    return {u"Skrib_CF_ENTER_SENDMSG", u"Skrib_CF_CTRLENTER_SENDMSG"};
  }

  /// The send key or button: checks, cuts to the limit when the user agrees and publishes.
  void OnSend();

 private:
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
  LRESULT OnKeyDown(LWEvent* event, BOOL* handled);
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
  bool shown_ = false;
  bool centred_ = false;  // the record asked for the default place: the middle of the screen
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
