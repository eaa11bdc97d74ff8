// What a publishing window attaches to its message: pictures from the file dialog,
// a drop, a paste or a screen capture; one video; one piece of music; and the strip
// under the edit that shows them.

#include <algorithm>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "media/api/image_helper.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/drop.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/file_dialog.h"
#include "platform/lw/api/input_state.h"
#include "ui/base/api/msg_rich_static.h"
#include "ui/publish/attachment_texts.h"
#include "ui/publish/input_wnd_base.h"

namespace publish {

namespace {

constexpr char16_t kMusicTag[] = u"Skrib|Music";
constexpr BYTE kErrorOffline = 10;
constexpr DWORD kRepeatTipsOption = 36;  // non-zero: tips and layout are told again when the window shows
// The scrolling range is eight steps: 8 x 38 = 304.
constexpr LONG kStripStep = 38;
constexpr LONG kStripMaxOffset = 304;
constexpr LONG kStripWidth = 288;
constexpr LONG kStripGap = 8;
constexpr LONG kStripHeight = 64;
constexpr DWORD kTipMs = 5000;
constexpr DWORD kHintMs = 3000;
constexpr LONG kHintWidth = 250;
// Bits that ContentType joins: a text with pictures gives 0x01 | 0x04 = 0x05.
constexpr BYTE kContentText = 0x01, kContentPictures = 0x04, kContentVideo = 0x08, kContentMusic = 0x10;
constexpr char16_t kTipIcon[] = u"sysres:Misc\\Bluebar\\BlueBar006.png";
constexpr INT kToggleOn = 2;
inline constexpr Key<INT> kToggleState{u"nState"};
inline constexpr Key<ComPtr<IMVArray>> kFiles{u"arFiles"};
inline constexpr Key<ComPtr<IMVArray>> kPictures{u"arrPicUrl"};
inline constexpr Key<ComPtr<IMVArray>> kVideos{u"arrVideoUrl"};
inline constexpr Key<ComPtr<IMVArray>> kMusics{u"arrMusicUrl"};

bool ToggledOn(IMVData* record) { return record && record->Value(kToggleState) == kToggleOn; }

bool RepeatTipsOnShow() {
  DWORD value = 0;
  // The result of the query is not tested: `value` starts at 0, so an option that is not delivered
  // means no repeating.
  QueryHostValue(kRepeatTipsOption, 0, &value);
  return value != 0;
}

bool IsShown(ILWFrame* frame) {
  // Starts as hidden, so a missing frame or one that cannot answer counts as not shown.
  BOOL hidden = TRUE;
  return frame && SUCCEEDED(frame->GetHidden(&hidden)) && !hidden;
}

// For the picture and video rows. A row not made yet, or one that fails to answer, is not full, so
// its button stays usable. For music the plain overload below is chosen over this template.
template <class C>
bool Full(C* container) {
  BOOL full = FALSE;
  return container && SUCCEEDED(container->IsFull(&full)) && full;
}
// One piece of music fills its row.
bool Full(ISkribMusicContainer* row) {
  BOOL music = FALSE;
  return row && SUCCEEDED(row->HasMusic(&music)) && music;
}

}  // namespace

// Finds the controls, wires them and starts listening. Each control may be absent from a window's
// layout; its pointer then stays null, which is why the other methods test them before use.
void CSkribInputWndBase::SetUpAttachments() {
  ILWFrame* self = SelfFrame();
  lw::FindChildAs(self, u"InputImage", &image_);
  lw::FindChildAs(self, u"CutImage", &cut_);
  lw::FindChildAs(self, u"InputVideo", &video_);
  lw::FindChildAs(self, u"Music", &music_);
  lw::FindChildAs(self, u"left_button", &left_);
  lw::FindChildAs(self, u"right_button", &right_);
  lw::FindChildAs(self, u"RichInfoPanel", &strip_);
  lw::FindChildAs(self, u"ImagePanel", &image_panel_);
  lw::FindChildAs(self, u"VideoPanel", &video_panel_);
  lw::FindChildAs(self, u"MusicPanel", &music_panel_);
  lw::FindChildAs(self, u"SendMsgLoading", &loading_);
  // The handlers are in place before a row exists, since MakePictureRow and MakeVideoRow hand
  // these sinks to the rows they create.
  picture_notices_->SetHandler(&CSkribInputWndBase::OnPictureNotify);
  video_notices_->SetHandler(&CSkribInputWndBase::OnVideoNotify);
  if (strip_) {
    // The strip shows only once something is attached: the height its layout gives it.
    const SIZE size = lw::LaidOutSize(strip_.get());
    // What the window grows by when the strip appears. A layout without a height gives 64 + 8 =
    // 72.
    strip_room_ = (size.cy > 0 ? size.cy : kStripHeight) + kStripGap;
  }
  // One answer from the window governs both the picture button and the screen capture button.
  const bool pictures = Ask(&ISkribInputWnd::IsPictureEnabled);
  if (image_) {
    image_->SetHidden(!pictures);
    image_->SetToolTip(LoadPluginString(u"Skrib_ImageSupport_InputImage"));
    events_.Connect(image_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnPictureClick);
  }
  if (cut_) {
    cut_->SetHidden(!pictures);
    cut_->SetPasteTarget(edit_.get());
    events_.Connect(cut_.get(), kImageCaptureStarting, &CSkribInputWndBase::OnCaptureStarted);
    cut_->SetReadyFlag();
  }
  if (video_) {
    video_->SetHidden(!Ask(&ISkribInputWnd::IsVideoEnabled));
    video_->SetToolTip(LoadPluginString(u"Skrib_Video_InputVideo"));
    events_.Connect(video_.get(), ControlEvent::kToggle, &CSkribInputWndBase::OnVideoToggle);
  }
  if (music_) {
    music_->SetHidden(!Ask(&ISkribInputWnd::IsMusicEnabled));
    music_->SetToolTip(LoadPluginString(u"SkribMusic_InputWin_IconToolTips"));
    events_.Connect(music_.get(), ControlEvent::kToggle, &CSkribInputWndBase::OnMusicToggle);
  }
  if (left_) events_.Connect(left_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnScrollLeft);
  if (right_) events_.Connect(right_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnScrollRight);
  skip_music_click_ = false;
  // Told once with nothing attached, so that the window type takes its plain style from the start.
  Outer()->OnAttachmentsChanged(FALSE, FALSE, 0);
  // One sink serves three event interfaces; each cast picks the pointer that belongs to the
  // interface being subscribed.
  attachment_sink_ = com::Make<CAttachmentSink>(this);
  capture_listening_ = Subscription(IScreenCaptureEvt::kIid, static_cast<IScreenCaptureEvt*>(attachment_sink_.get()));
  music_listening_ =
      Subscription(ISkribMusicSelectEvt::kIid, static_cast<ISkribMusicSelectEvt*>(attachment_sink_.get()));
  video_listening_ = Subscription(ISkribVideoInputEvt::kIid, static_cast<ISkribVideoInputEvt*>(attachment_sink_.get()));
}

// The music and video windows of this window go with it.
void CSkribInputWndBase::EndAttachments() {
  // Listening ends and the sink is detached before the music and video windows are closed below,
  // so notices raised by those closings do not come back into a window that is going away.
  capture_listening_.End();
  music_listening_.End();
  video_listening_.End();
  if (attachment_sink_) attachment_sink_->Detach();
  picture_notices_.Reset();
  video_notices_.Reset();
  if (auto share = Util::Core::GetService<ISkribShareMusicMgr>()) {
    SKLOG(3, kMusicTag, u"InputWnd Destroy");
    share->ShowMusicSelectWnd(index_, RECT{}, FALSE, kMusicWndInput);
  }
  if (auto share = Util::Core::GetService<ISkribShareVideoMgr>())
    share->CloseVideoInputWnd(index_, SkribShareVideo::EInputWnd);
}

HRESULT CSkribInputWndBase::GetContentType(BYTE* out) {
  if (!out) return E_INVALIDARG;
  *out = ContentType();
  return S_OK;
}

// Asks the edit and the rows afresh on each call and keeps no state of its own. A row that is
// missing or fails to answer contributes no bit.
BYTE CSkribInputWndBase::ContentType() {
  BYTE content = 0, text = 0;
  if (edit_ && SUCCEEDED(edit_->HasText(&text)) && text) content |= kContentText;
  DWORD count = 0;
  if (pictures_ && SUCCEEDED(pictures_->GetPictureCount(&count)) && count > 0) content |= kContentPictures;
  // Cleared so that the number of pictures cannot pass for a number of videos.
  count = 0;
  if (videos_ && SUCCEEDED(videos_->GetVideoCount(&count)) && count > 0) content |= kContentVideo;
  BOOL music = FALSE;
  if (musics_ && SUCCEEDED(musics_->HasMusic(&music)) && music) content |= kContentMusic;
  return content;
}

// A bit set by ContentType also proves that its row exists, so the rows are used here without a
// null test. A list that comes back empty adds no key to the request.
void CSkribInputWndBase::FillAttachments(IMVData* request) {
  const BYTE content = ContentType();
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
}

bool CSkribInputWndBase::StartPictureUpload() { return pictures_ && SUCCEEDED(pictures_->StartUpload()); }

// Locks the attachment buttons while a message goes out. Afterwards a button comes back only if
// its row has room, so one with a full row stays disabled.
void CSkribInputWndBase::SetAttachmentsSending(bool sending) {
  if (loading_) loading_->SetHidden(!sending);
  if (cut_) cut_->Enable(!sending);
  if (sending) {
    for (ILWButton* button : {image_.get(), video_.get(), music_.get()}) {
      if (button) button->Enable(FALSE);
    }
    return;
  }
  if (image_) image_->Enable(!Full(pictures_.get()));
  if (video_) video_->Enable(!Full(videos_.get()));
  if (music_) music_->Enable(!Full(musics_.get()));
}

// Empties the rows but keeps the objects, hidden, for the next message. Tooltips and buttons go
// back to their starting state even if the rows were full.
HRESULT CSkribInputWndBase::ClearContent() {
  if (!edit_) return E_FAIL;
  edit_->Clear();
  if (pictures_) {
    pictures_->Clear();
    ShowRow(pictures_.get(), false);
  }
  if (image_) image_->Enable(TRUE);
  if (musics_) {
    musics_->ClearMusic();
    ShowRow(musics_.get(), false);
  }
  if (music_) {
    music_->Enable(TRUE);
    music_->SetToolTip(LoadPluginString(u"SkribMusic_InputWin_IconToolTips"));
  }
  if (videos_) {
    videos_->Clear();
    ShowRow(videos_.get(), false);
  }
  if (video_) {
    video_->Enable(TRUE);
    video_->SetToolTip(LoadPluginString(u"Skrib_Video_InputVideo"));
  }
  // Comes after all rows are hidden, since it reads their visibility to hide the strip and shrink
  // the window.
  LayoutAttachments();
  UpdateCounter();
  return S_OK;
}

// Pictures.

void CSkribInputWndBase::OnPictureClick(IMVData*) {
  FireReport(u"0x80024f7");
  if (!Ask(&ISkribInputWnd::IsPictureEnabled)) return;
  CMVFileDialog dialog(true, {}, {}, kOfnAllowMultiSelect | kOfnFileMustExist,
                       LoadPluginString(u"Skrib_ImageSupport_ImageFilter"));
  dialog.SetInitialFolder(std::u16string(GetFavorImagePath()));
  // The modal dialog runs its own message loop, in which this window may be closed. The reference
  // keeps the object alive until the dialog returns, and the IsClosed test then stops the work.
  ComPtr<ISkribInputWnd> hold(this);
  if (!dialog.DoModal(SelfFrame())) return;
  BOOL closed = FALSE;
  IsClosed(&closed);
  if (closed) return;
  ComPtr<IMVArray> paths = Util::Data::CreateMVArray();
  for (const std::u16string& path : dialog.GetPathNames()) {
    SetFavorImagePath(CMVStringW(path));
    paths->Append(path);
  }
  // Before the pictures go in: a refusal's tip points at the button they came from.
  capture_flag_ = 0;
  AddPictures(paths.get());
  UpdateScrollArrows();
}

// Stops at the first refusal: of five files whose third is refused, two stay and the last two are
// not tried. Empty paths are skipped without stopping, and the answer is S_OK in each case.
HRESULT CSkribInputWndBase::AddPictures(IMVArray* paths) {
  if (!paths || !edit_) return S_OK;
  for (DWORD i = 0; i < paths->GetCount(); ++i) {
    std::u16string path;
    if (!paths->GetAt(i, &path) || path.empty()) continue;
    if (!AddPicture(path)) break;
  }
  return S_OK;
}

// Made when the first picture comes and reused afterwards. If the making fails the pointer stays
// null and the next picture tries again.
ISkribPicturePreviewContainer* CSkribInputWndBase::MakePictureRow() {
  if (!pictures_) {
    pictures_ = MakeInputAttachments<ISkribPicturePreviewContainer>(CLSID_SkribPicturePreviewContainer,
                                                                    image_panel_.get(), picture_notices_.get(), 0);
  }
  return pictures_.get();
}

ISkribVideoAttachments* CSkribInputWndBase::MakeVideoRow() {
  if (!videos_) {
    videos_ = MakeInputAttachments<ISkribVideoAttachments>(CLSID_SkribVideoAttachments, video_panel_.get(),
                                                           video_notices_.get(), 0);
  }
  return videos_.get();
}

bool CSkribInputWndBase::AddPicture(const std::u16string& path) {
  edit_->SetFocus();
  if (!MakePictureRow()) return false;
  if (IsSelfOffline()) {
    ShowPictureError(kErrorOffline);
    return false;
  }
  // The row checks its room, a repeated file and the file itself, and tells its refusal.
  // Set before the row takes it: the row's "full" notice comes inside the call and reads it.
  const bool before = last_picture_not_gif_;
  // Any answer other than 1 counts as not a GIF, including one for a file that could not be
  // judged.
  last_picture_not_gif_ = SkribImageHelper::IsGif(CMVStringW(path)) != 1;
  if (FAILED(pictures_->AddPicture(CMVBSTR(path)))) {
    // The refused picture did not go in, so the flag again describes the last one that was taken.
    last_picture_not_gif_ = before;
    return false;
  }
  return true;
}

// Shows the tip and, if the host wants tips repeated, keeps the code so that OnEvent can show it
// again with the window. The code is kept before the anchor is checked, so a missing button does
// not lose it.
void CSkribInputWndBase::ShowPictureError(BYTE code) {
  pending_error_ = code;
  if (RepeatTipsOnShow()) error_pending_ = true;
  // Points at the capture button after OnPasteIntoClip has set the flag, and at the picture button
  // after OnPictureClick has cleared it.
  ILWFrame* anchor = capture_flag_ == 1 ? static_cast<ILWFrame*>(cut_.get()) : image_.get();
  RECT button{};
  if (!anchor || FAILED(anchor->GetRect(&button))) return;
  const POINT at = TipPoint(POINT{(button.left + button.right) / 2, button.bottom});
  BubbleTipMgr2::PopupBubbleTip(SelfFrame(), LoadPluginString(PictureErrorText(code)), u"TOPLEFT", at, kTipIcon,
                                kTipMs);
}

HRESULT CSkribInputWndBase::OnPictureNotify(LONG result, UINT_PTR, IMVData* record) {
  if (result != CALLBACK_RESULT_SUCCEED || !record) return E_FAIL;
  // A record without a type yields 0xFF and falls to the default case, which only refreshes the
  // arrows and the layout.
  switch (record->Value(kPicNotifyType, BYTE{0xFF})) {
    case kPicNotifyCount: {
      // A notice without a count is read as some but not full: the row is shown and the button
      // stays usable.
      const BYTE count = record->Value(kPicCountResult, kPicCountSome);
      const bool full = count == kPicCountFull;
      ShowRow(pictures_.get(), count != kPicCountEmpty);
      if (image_) {
        // During sending the button stays locked; SetAttachmentsSending settles its state
        // afterwards.
        if (!sending_) image_->Enable(!full);
        image_->SetToolTip(
            LoadPluginString(full ? u"Skrib_ImageSupport_ImageError_Quantity" : u"Skrib_ImageSupport_InputImage"));
      }
      // Once a window: the pictures can be edited before they go.
      if (full && picture_hint_pending_ && last_picture_not_gif_) {
        // The layout has to run first, because the row's rectangle, read next, places the hint.
        LayoutAttachments();
        RECT row{};
        pictures_->GetRect(&row);
        const LONG x = (row.left + row.right) / 2;
        BubbleTipMgr2::PopupBubbleTip(SelfFrame(), LoadPluginString(u"Skrib_CanEditImage"),
                                      x + kHintWidth > GetSystemMetrics(SM_CXSCREEN) ? u"BOTTOMRIGHT" : u"BOTTOMLEFT",
                                      TipPoint(POINT{x, row.top}), {}, kHintMs);
        picture_hint_pending_ = false;
      }
      UpdateCounter();
      break;
    }
    case kPicNotifyError:
      ShowPictureError(record->Value(kPicFailReason, BYTE{0}));
      break;
    case kPicNotifyUpload:
      // An upload result counts only during a sending, which StartPictureUpload is part of; at
      // other times it is dropped.
      if (!sending_) break;
      // Only an explicit 0 lets the message go out. A notice without a result is read as 1 and
      // ends the sending as failed.
      if (record->Value(kPicUploadResult, BYTE{1}) == 0) {
        Publish();
      } else {
        ShowSendResult(false, 2, nullptr);
      }
      break;
    default:
      break;
  }
  UpdateScrollArrows();
  LayoutAttachments();
  return S_OK;
}

void CSkribInputWndBase::OnFilesFromEdit(IMVData* data) {
  if (!data || !Ask(&ISkribInputWnd::IsPictureEnabled)) return;
  if (ComPtr<IMVArray> files = data->Value(kFiles)) AddPictures(files.get());
}

// Files dropped anywhere on the window, the edit too, are pictures for the message.
HRESULT CSkribInputWndBase::OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  if (event && event->id == FrameEvent::kDrop) {
    LWDropData data;
    // Anything but S_OK, S_FALSE too, means there is nothing usable in the drop.
    const bool empty = Util::LW::ExtractDropData(event, &data) != S_OK;
    if (!Ask(&ISkribInputWnd::IsPictureEnabled) || empty) {
      // Nothing of it is taken; a text still goes into the edit.
      if (!empty && data.kind == kDropText) return CLWInputWindowImpl::OnFilterEvent(sender, event, handled, result);
      // Marked as handled so that the refused drop is not offered to the edit or the base class.
      if (result) *result = 0;
      if (handled) *handled = TRUE;
      return S_OK;
    }
    if (data.kind == kDropFileList) {
      ComPtr<IMVArray> paths = Util::Data::CreateMVArray();
      for (const std::u16string& file : data.files) {
        if (!file.empty()) paths->Append(file);
      }
      AddPictures(paths.get());
      if (handled) *handled = TRUE;
      return S_OK;
    }
  }
  return CLWInputWindowImpl::OnFilterEvent(sender, event, handled, result);
}

// A window shown again tells what it kept for its showing. A press anywhere in the
// window, on its own background too, and its activation bring the keys back to it
// from a picker or list that took them.
HRESULT CSkribInputWndBase::OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  if (event && (event->id == FrameEvent::kRefresh || event->id == FrameEvent::kTakeFocus ||
                (event->id == FrameEvent::kLeftDown && QueryAs<IUnknown>(sender) == QueryAs<IUnknown>(Self())))) {
    TakeKeyboardFocus();
  }
  if (event && event->id == FrameEvent::kWindowShown) {
    // The layout goes first, since the error tip below takes its place from a button's rectangle.
    if (relayout_pending_) {
      relayout_pending_ = false;
      LayoutAttachments();
    }
    if (error_pending_) {
      ShowPictureError(pending_error_);
      // Cleared after the call, not before: ShowPictureError sets the flag again when tips are
      // repeated, and the tip would otherwise return at every showing.
      error_pending_ = false;
      pending_error_ = 0;
    }
  }
  return CLWInputWindowImpl::OnEvent(sender, event, handled, result);
}

void CSkribInputWndBase::TakeKeyboardFocus() {
  // Starts as TRUE, so that a query which does not answer leaves the window where it is.
  BOOL active = TRUE;
  IsActive(&active);
  if (!active) BringToFront();
}

// The capture of the host's hot key goes into the window the user is in.
HRESULT CSkribInputWndBase::OnPreCamera(UINT_PTR* window) {
  if (window) GetHWND(window);
  return S_OK;
}

// Takes the captured picture only if this window is the active one, so that with several windows
// open it does not land in all of them.
HRESULT CSkribInputWndBase::OnPasteIntoClip() {
  BOOL active = FALSE;
  if (!edit_ || FAILED(IsActive(&active)) || !active) return E_FAIL;
  // Set before the paste, because a picture refused during it shows its tip at the button this
  // flag selects.
  capture_flag_ = 1;
  edit_->Paste();
  edit_->SetFocus();
  return S_OK;
}

// Video.

void CSkribInputWndBase::OnVideoToggle(IMVData* record) {
  // SetPushedQuietly moves the button from code; without this test its toggle event would open or
  // close the video window once more.
  if (quiet_) return;
  FireReport(u"0x80024fc");
  auto share = Util::Core::GetService<ISkribShareVideoMgr>();
  if (!share) return;
  RECT window{};
  GetWindowRect(&window);
  if (ToggledOn(record)) {
    share->ShowVideoInputWnd(index_, window, TRUE, SkribShareVideo::EInputWnd);
    FireReport(u"0x8001906");
    return;
  }
  share->CloseVideoInputWnd(index_, SkribShareVideo::EInputWnd);
}

// Closes the video window on behalf of the music button. The video button is released only if the
// closing succeeded, so the two keep agreeing.
void CSkribInputWndBase::CloseVideoInput() {
  if (!video_) return;
  BOOL pushed = FALSE;
  video_->GetPushed(&pushed);
  auto videos = Util::Core::GetService<ISkribShareVideoMgr>();
  if (pushed && videos && SUCCEEDED(videos->CloseVideoInputWnd(index_, SkribShareVideo::EInputWnd)))
    SetPushedQuietly(video_.get(), false);
}

HRESULT CSkribInputWndBase::OnVideoInputInfo(DWORD id, IMVData* video) {
  if (!video) return E_INVALIDARG;
  // The event carries the index of the window it is meant for, and the other publishing windows
  // turn it away here.
  if (!IsOwnIndex(id) || !edit_) return E_FAIL;
  edit_->SetFocus();
  if (!MakeVideoRow()) return S_OK;
  // The share text goes in even when the user is offline; the video itself is added to the row
  // only when online.
  InsertSharedText(edit_.get(), VideoShareText(video));
  if (!IsSelfOffline()) videos_->AddVideo(video);
  return S_OK;
}

// A plain address becomes text in the edit and creates no video row.
HRESULT CSkribInputWndBase::OnVideoInputInfoForCommonUrl(DWORD id, BSTR text) {
  if (!IsOwnIndex(id) || !edit_) return E_FAIL;
  const std::u16string url = CMVBSTR(text).Str();
  if (url.empty()) return E_INVALIDARG;
  InsertSharedText(edit_.get(), url);
  return S_OK;
}

HRESULT CSkribInputWndBase::OnVideoInputWinHidden(DWORD id, int, DWORD by_click) {
  if (!IsOwnIndex(id)) return E_FAIL;
  if (!video_) return S_OK;
  const bool over = PointerOn(video_.get());
  // Hidden by a key or from outside: no click follows, so the button is let go even under the pointer.
  if (!by_click) {
    SetPushedQuietly(video_.get(), false);
    skip_music_click_ = false;
  } else if (over) {
    skip_music_click_ = true;
  } else {
    SetPushedQuietly(video_.get(), false);
  }
  return S_OK;
}

// Keeps the row, the button and its tooltip in step with the number of videos. A notice of another
// type only leads to a new layout.
HRESULT CSkribInputWndBase::OnVideoNotify(LONG result, UINT_PTR, IMVData* record) {
  if (result != CALLBACK_RESULT_SUCCEED || !record) return E_FAIL;
  if (record->Value(kPicNotifyType, BYTE{0xFF}) == kPicNotifyCount && video_) {
    const BYTE count = record->Value(kPicCountResult, kPicCountSome);
    if (count == kPicCountEmpty) {
      ShowRow(videos_.get(), false);
      video_->Enable(TRUE);
      video_->SetToolTip(LoadPluginString(u"Skrib_Video_InputVideo"));
      edit_->ClearIfUnchanged();
      FireReport(u"0x8001907");
    } else {
      ShowRow(videos_.get(), true);
      // Asks for another layout at the next showing whatever the host's option says, whereas
      // ShowRow does so only when that option is set.
      relayout_pending_ = true;
      const bool full = count == kPicCountFull;
      if (!sending_) video_->Enable(!full);
      video_->SetToolTip(
          LoadPluginString(full ? u"Skrib_VideoSupport_VideoError_Quantity" : u"Skrib_Video_InputVideo"));
    }
    UpdateScrollArrows();
    UpdateCounter();
  }
  LayoutAttachments();
  return S_OK;
}

// Music.

void CSkribInputWndBase::OnMusicToggle(IMVData* record) {
  if (quiet_ || !music_) return;
  FireReport(u"CC4DF173-9F26-4DDD-9E52-D966FF423A15");
  // One toggle is swallowed and the flag used up, so the one after it works again.
  if (skip_music_click_) {
    SKLOG(3, kMusicTag, u"m_bShowBtnMusic = TRUE");
    skip_music_click_ = false;
    return;
  }
  // The video window is closed before the music window is shown or hidden, so that the two do not
  // compete for the same place.
  CloseVideoInput();
  RECT window{};
  GetWindowRect(&window);
  if (auto share = Util::Core::GetService<ISkribShareMusicMgr>())
    share->ShowMusicSelectWnd(index_, window, ToggledOn(record) ? TRUE : FALSE, kMusicWndInput);
}

// Closes the selection window, makes the music row if there is none and adds the piece. A piece
// arriving while the row already holds one is dropped, still with S_OK.
HRESULT CSkribInputWndBase::OnSelectMusicInfo(DWORD id, IMVData* music) {
  if (!music) return E_INVALIDARG;
  if (!IsOwnIndex(id)) return E_FAIL;
  if (auto share = Util::Core::GetService<ISkribShareMusicMgr>())
    share->ShowMusicSelectWnd(index_, RECT{}, FALSE, kMusicWndInput);
  // Offline the piece is taken all the same; the user hears that it may not go.
  if (IsSelfOffline() && music_) {
    RECT button{};
    music_->GetRect(&button);
    BubbleTipMgr2::PopupBubbleTip(SelfFrame(), LoadPluginString(u"Skrib_MusicSupport_MusicError_UploadFail"),
                                  u"TOPLEFT", TipPoint(POINT{(button.left + button.right) / 2, button.bottom}),
                                  kTipIcon, kTipMs);
  }
  if (!musics_) {
    ComPtr<ISkribMusicContainer> made;
    if (!music_panel_ ||
        FAILED(Util::LW::CreateObject(CLSID_SkribMusicContainer, ISkribMusicContainer::kIid, made.PutVoid())) ||
        !made || FAILED(made->OnCreate(QueryAs<ILWElement>(music_panel_.get()).get(), music))) {
      return E_FAIL;
    }
    events_.Connect(made.get(), kMusicRowState, &CSkribInputWndBase::OnMusicState);
    made->SetHidden(FALSE);
    // Stored before AddMusic is called: OnMusicState returns at once while musics_ is null and
    // would miss the new row's first state.
    musics_ = made;
  }
  if (!Full(musics_.get())) {
    musics_->AddMusic(index_, music);
    LayoutAttachments();
  }
  return S_OK;
}

HRESULT CSkribInputWndBase::OnWebMusicUrlTransFinished(DWORD id, BSTR text) {
  if (!IsOwnIndex(id) || !edit_) return E_FAIL;
  InsertSharedText(edit_.get(), CMVBSTR(text).Str());
  return S_OK;
}

HRESULT CSkribInputWndBase::OnSelectWinHidden(DWORD id, DWORD normal) {
  if (!IsOwnIndex(id)) return E_FAIL;
  if (!music_) return E_FAIL;
  const bool over = PointerOn(music_.get());
  if (normal) {
    // With the pointer on the music button its pushed state is left for the click itself to
    // change; elsewhere no click on the button follows and it is released here.
    if (over) {
      skip_music_click_ = false;
    } else {
      SetPushedQuietly(music_.get(), false);
    }
    return S_OK;
  }
  SKLOG(3, kMusicTag, u"abnormal hidden window, then put normal state!");
  SetPushedQuietly(music_.get(), false);
  skip_music_click_ = false;
  return S_OK;
}

// A full row locks the button and changes its tooltip. In any other state the button is usable and
// the row is shown unless it is empty.
void CSkribInputWndBase::OnMusicState(IMVData* record) {
  if (!musics_ || !music_ || !record) return;
  const INT state = record->Value(kMusicContainerState);
  if (state == kMusicRowFull) {
    ShowRow(musics_.get(), true);
    music_->Enable(FALSE);
    music_->SetToolTip(LoadPluginString(u"Skrib_MusicBtn_DisableToolTip"));
  } else {
    ShowRow(musics_.get(), state != kMusicRowEmpty);
    music_->Enable(TRUE);
    music_->SetToolTip(LoadPluginString(u"SkribMusic_InputWin_IconToolTips"));
    if (state == kMusicRowEmpty) edit_->ClearIfUnchanged();
  }
  UpdateScrollArrows();
  LayoutAttachments();
}

// The strip.

void CSkribInputWndBase::OnScrollLeft(IMVData*) {
  // Each click moves the row 38 further: the eighth reaches 304, and the ninth is cut back to 304
  // and disables this arrow. left_ needs no test, as the event comes from that very button.
  strip_offset_ += kStripStep;
  if (strip_offset_ > kStripMaxOffset) {
    strip_offset_ = kStripMaxOffset;
    left_->Enable(FALSE);
  }
  if (right_) right_->Enable(TRUE);
  // A negative left margin pulls the pictures to the left: an offset of 76 gives a margin of -76.
  if (image_panel_) image_panel_->SetMargin(RECT{-strip_offset_, 0, 0, 0});
  if (strip_) strip_->UpdateLayout();
}

void CSkribInputWndBase::OnScrollRight(IMVData*) {
  // The way back, with 0 as its end: from 38 one click gives 0, and the next would give -38, is
  // cut to 0 and disables the right arrow.
  strip_offset_ -= kStripStep;
  if (strip_offset_ < 0) {
    strip_offset_ = 0;
    right_->Enable(FALSE);
  }
  if (left_) left_->Enable(TRUE);
  if (image_panel_) image_panel_->SetMargin(RECT{-strip_offset_, 0, 0, 0});
  if (strip_) strip_->UpdateLayout();
}

// The arrows show only while the attachments are wider than the strip.
void CSkribInputWndBase::UpdateScrollArrows() {
  if (!left_ || !right_) return;
  // The laid out widths of the rows that exist are added up. A sum of 288 still fits without
  // arrows; 120 + 170 = 290 brings them up.
  LONG width = 0;
  for (ILWFrame* row : {static_cast<ILWFrame*>(musics_.get()), static_cast<ILWFrame*>(pictures_.get()),
                        static_cast<ILWFrame*>(videos_.get())}) {
    if (row) width += lw::LaidOutSize(row).cx;
  }
  const bool arrows = width > kStripWidth;
  left_->SetHidden(!arrows);
  right_->SetHidden(!arrows);
  if (!arrows) return;
  // While the arrows are needed, each update starts again at the beginning, with only the left
  // arrow usable, so the offset never refers to an older set of attachments.
  strip_offset_ = 0;
  if (image_panel_) image_panel_->SetMargin(RECT{0, 0, 0, 0});
  left_->Enable(TRUE);
  right_->Enable(FALSE);
}

void CSkribInputWndBase::ShowRow(ILWFrame* row, bool shown) {
  // A row already in the wanted state is left alone, so no further layout is noted for the next
  // showing.
  if (!row || IsShown(row) == shown) return;
  row->SetHidden(!shown);
  if (shown && RepeatTipsOnShow()) relayout_pending_ = true;
}

// The strip shows while anything is attached, and the window grows by its room meanwhile.
void CSkribInputWndBase::LayoutAttachments() {
  const bool pictures = IsShown(pictures_.get()), video = IsShown(videos_.get());
  BOOL has_music = FALSE;
  if (musics_) musics_->HasMusic(&has_music);
  // Music is judged by what its row holds, while pictures and video are judged by whether their
  // rows are shown; callers therefore set the rows first.
  const DWORD music = has_music ? 1 : 0;
  Outer()->OnAttachmentsChanged(pictures ? TRUE : FALSE, video ? TRUE : FALSE, music);
  if (!strip_) return;
  const bool shown = pictures || video || music;
  // The window is resized only when the strip changes state. With room for 72, the first picture
  // moves the bottom from 500 to 572, a second leaves it there, and removing the last brings back
  // 500.
  if (IsShown(strip_.get()) != shown) {
    strip_->SetHidden(!shown);
    RECT window{};
    GetWindowRect(&window);
    window.bottom += shown ? strip_room_ : -strip_room_;
    MoveWindow(window);
  }
  SelfFrame()->UpdateLayout();
}

// Tells whether a click that closed a popup is also about to reach its button. A button without a
// rectangle or a window that is not visible answers false. The right and bottom edges lie outside:
// a button from 100 to 140 covers 100 to 139.
bool CSkribInputWndBase::PointerOn(ILWFrame* button) {
  RECT rect{};
  BOOL visible = FALSE;
  if (!button || FAILED(button->GetRect(&rect)) || FAILED(IsWindowVisible(&visible)) || !visible) return false;
  const POINT at = Util::LW::GetCursorPos();
  // Over the button only where no other window lies over this one.
  return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom &&
         Util::LW::IsWindowAtPoint(Self(), at);
}

void CSkribInputWndBase::SetPushedQuietly(ILWButton* button, bool pushed) {
  if (!button) return;
  // Set around SetPushed so that a toggle event raised inside the call is ignored by OnVideoToggle
  // and OnMusicToggle. It must be cleared again straight away, or the user's own clicks would be
  // ignored as well.
  quiet_ = true;
  button->SetPushed(pushed ? TRUE : FALSE);
  quiet_ = false;
}

}  // namespace publish
