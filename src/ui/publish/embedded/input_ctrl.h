#pragma once
// The publishing box that a page holds in its list: the message edit, the
// characters left, the tool buttons, the attachment strip and the send button. It
// asks its outer object what the page allows and leaves clearing and folding to it
// after a success. The send path lives in input_ctrl.cpp, the attachments in
// input_ctrl_media.cpp and the face and name pickers in input_ctrl_pickers.cpp.

#include <string>

#include "core/api/events.h"
#include "media/api/music_share.h"
#include "media/api/picture_container.h"
#include "media/api/video_input.h"
#include "media/api/video_preview_container.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "platform/services/candidate_list.h"
#include "platform/services/chat_session.h"
#include "platform/services/face_picker.h"
#include "platform/services/screen_capture.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/image_capture_btn.h"
#include "ui/publish/api/input_ctrl.h"
#include "ui/publish/api/msg_edit.h"
#include "ui/publish/edit_rest.h"
#include "ui/publish/send_mode.h"

class CSkribInputCtrl final : public lw::CLWControlImpl<ILWControl, ISkribInputCtrl, ISkribSendModeEvt,
                                                        IScreenCaptureEvt, ISkribMusicSelectEvt, ISkribVideoInputEvt> {
 public:
  using Base = lw::CLWControlImpl<ILWControl, ISkribInputCtrl, ISkribSendModeEvt, IScreenCaptureEvt,
                                  ISkribMusicSelectEvt, ISkribVideoInputEvt>;
  static constexpr CLSID kClsid = "3FA8BBB4-55B7-4065-A9E6-018CBABDE35D"_guid;
  /// The box among the publishing inputs, for the music and video windows.
  static constexpr LONG kIndex = -2;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override;
  HRESULT Destroy() override;
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;
  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;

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

  HRESULT GetScreenRect(RECT* out) override;
  HRESULT GetIndex(LONG* out) override;
  HRESULT GetControlByName(std::u16string_view name, ILWControl** out) override;
  HRESULT CreateImagePreviewContainer(ILWControl** out) override;
  HRESULT GetPreferredSize(LONG width, LONG height, SIZE* out) override;
  HRESULT GetContentType(BYTE* out) override;
  HRESULT UpdateCounter() override;
  HRESULT AddPictures(IMVArray* paths) override;
  HRESULT GetContentLength(LONG* out) override;
  HRESULT GetRemainingCount(LONG* out) override;
  HRESULT ClearContent() override;
  HRESULT SetPictureContainerStyle(DWORD style) override;
  HRESULT IsMusicButtonPushed(BOOL* out) override { return Pushed(music_.get(), out); }
  HRESULT IsFaceButtonPushed(BOOL* out) override { return Pushed(face_.get(), out); }
  HRESULT ClosePopups(BOOL keep) override;
  HRESULT IsAtUserButtonPushed(BOOL* out) override { return Pushed(at_.get(), out); }

  // ISkribSendModeEvt: a send key chosen in any input.
  HRESULT OnSendModeModify(DWORD mode) override;
  // IScreenCaptureEvt
  HRESULT OnPreCamera(UINT_PTR* window) override;
  HRESULT OnPasteIntoClip() override;
  HRESULT OnCaptureEnd() override { return S_OK; }
  // ISkribMusicSelectEvt
  HRESULT OnSelectMusicInfo(DWORD id, IMVData* music) override;
  HRESULT OnWebMusicUrlTransFinished(DWORD id, BSTR text) override;
  HRESULT OnSelectWinHidden(DWORD id, DWORD normal) override;
  // ISkribVideoInputEvt
  HRESULT OnVideoInputInfo(DWORD id, IMVData* video) override;
  HRESULT OnVideoInputInfoForCommonUrl(DWORD id, BSTR text) override;
  HRESULT OnVideoInputWinHidden(DWORD id, int kind, DWORD by_click) override;

 private:
  // The outer object as the box asks it; the box itself when nothing wraps it.
  ComPtr<ISkribInputCtrl> Outer();
  bool Ask(HRESULT (ISkribInputCtrl::*question)(BOOL*));
  static HRESULT Pushed(ILWButton* button, BOOL* out);
  static bool IsPushed(ILWButton* button);
  bool IsOwnIndex(DWORD id) const { return static_cast<LONG>(id) == kIndex; }
  // Dialogs and menus belong to the box's own frame.
  ILWFrame* OwnerFrame() { return SelfFrame(); }

  // The send path.
  void OnSendClick(IMVData*) { Send(); }
  HRESULT OnEditNotify(LONG result, UINT_PTR cookie, IMVData* record);
  void Send();
  void TrimToLimit();
  void Publish();
  HRESULT OnPublishReply(LONG result, UINT_PTR cookie, IMVData* reply);
  HRESULT Verify(IMVData* reply);
  void ShowSendResult(bool succeeded, BYTE kind, IMVData* reply);
  void SetSending(bool sending);
  void EnableAttachButtons();
  /// A bubble under the horizontal middle of `under` (the send button when null).
  void ShowTip(const std::u16string& text, ILWFrame* under = nullptr);
  void OnTopicClick(IMVData*);
  void OnSendModeClick(IMVData*);
  HRESULT OnSendModeChosen(IMVData* record);
  bool OnKeyDown(LWEvent* event, BOOL* handled);
  void WatchTopFrame();
  HRESULT OnTopFrameMoved(LWEvent* event, BOOL* handled);

  // Pictures, the screen capture, video, music and the strip.
  bool AddPicture(const std::u16string& path);
  void ShowImageError(BYTE code);
  void ChoosePictureFiles(IMVData*);
  void OnDrop(ILWElement* target, LWEvent* event, BOOL* handled, LRESULT* result);
  bool IsInEdit(ILWElement* element);
  void OnFilesFromEdit(IMVData* data);
  void OnCaptureStarted(IMVData*);
  HRESULT OnPictureContainerNotify(LONG result, UINT_PTR cookie, IMVData* record);
  void ShowPictureHint();
  void ShowContainer(ILWFrame* container, bool shown);
  void LayoutAttachments();
  void UpdateScrollArrows();
  void OnScrollLeft(IMVData*);
  void OnScrollRight(IMVData*);
  void MoveStrip();
  void OnStripResized();
  void OnVideoToggle(IMVData* record);
  void CloseVideoWindow();
  bool CreateVideoContainer();
  HRESULT OnVideoContainerNotify(LONG result, UINT_PTR cookie, IMVData* record);
  void OnMusicToggle(IMVData* record);
  void ShowMusicWindow(bool show);
  void OnMusicContainerNotify(IMVData* record);
  /// Sets a toggle's state without running the box's own handler of its toggle.
  void SetPushedQuietly(ILWButton* button, bool pushed);
  /// The pointer lies on `button` in this box's window.
  bool PointerOn(ILWFrame* button);
  DWORD PictureCount();
  bool IsFull(ISkribPicturePreviewContainer* c);
  bool VideoFull();
  bool MusicFull();
  bool HasMusic();

  // Faces and names.
  void OnFaceToggle(IMVData* record);
  HRESULT OnFaceChosen(LONG result, UINT_PTR cookie, IMVData* record);
  void OnAtUserToggle(IMVData* record);
  HRESULT ShowMentionCandidates(const std::u16string& text);
  HRESULT OnMentionChosen(LONG result, UINT_PTR cookie, IMVData* record);
  HRESULT OnMentionInputText(LONG result, UINT_PTR cookie, IMVData* record);
  HRESULT OnMentionListHidden(LONG result, UINT_PTR cookie, IMVData* record);

  bool sending_ = false;
  publish::CEditRest edit_rest_;  // the edit during a send
  bool destroyed_ = false;
  int remaining_ = 140;
  ComPtr<IMVData> last_request_;
  ComPtr<ILWPanel> panel_;
  ComPtr<ISkribMsgEdit> edit_;
  ComPtr<ILWFrame> cover_, loading_, strip_, media_frame_, image_panel_, msg_panel_, task_panel_;
  ComPtr<ILWFrame> music_panel_, video_panel_;
  ComPtr<ILWStatic> counter_;
  ComPtr<ILWButton> topic_, send_, send_mode_, image_, video_, music_, face_, at_, left_, right_;
  ComPtr<ISkribImageCaptureBtn> cut_;
  ComPtr<ISkribPicturePreviewContainer> pictures_;
  ComPtr<ISkribVideoAttachments> videos_;
  ComPtr<ISkribMusicContainer> musics_;
  ComPtr<IHostFacePicker> face_picker_;
  ComPtr<IHostCandidateList> mentions_;
  DWORD picture_style_ = 0;

  // What the attachments remember between events.
  LONG strip_offset_ = 0;
  bool swallow_music_toggle_ = false;  // the select window just hid on a click of "Music"
  bool foreign_capture_ = true;        // the running capture did not start from "CutImage"
  bool edit_focused_at_capture_ = false;
  DWORD tip_anchor_ = 0;  // 0: picture tips point at "InputImage", 1: at "CutImage"
  bool picture_hint_pending_ = true;
  bool last_picture_not_gif_ = false;
  bool quiet_ = false;  // a toggle's state is being set by the box itself

  CControlEventSink<CSkribInputCtrl> events_{this};
  CControlMsgSink<CSkribInputCtrl> top_frame_{this};
  ComPtr<ILWFrame> top_;
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> publish_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> edit_notices_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> picture_notices_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> video_notices_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> face_chosen_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> mention_chosen_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> mention_text_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputCtrl>> mention_hidden_{this};
  ComPtr<ILWControlEventListener> send_mode_items_;
  Subscription send_mode_listening_, capture_listening_, music_listening_, video_listening_;
};
