// The box's attachments: pictures from the file dialog, a drop, a paste or a screen
// capture; one video; one piece of music; and the strip that shows them under the edit.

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
#include "platform/lw/api/window.h"
#include "platform/services/chat_settings.h"
#include "ui/publish/attachment_texts.h"
#include "ui/publish/embedded/input_ctrl.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|HomeImage";
constexpr char16_t kMusicTag[] = u"Skrib|Music";
constexpr BYTE kPictureOffline = 10;
// Codes passed to the outer object's ReportAction; the last two tell it that the pictures or the
// music have gone again.
constexpr DWORD kReportMusic = 1, kReportPicture = 3, kReportCapture = 4, kReportPicturesGone = 7, kReportMusicGone = 8;
constexpr LONG kStripStep = 38;
// Upper bound of strip_offset_. With steps of 38, six clicks reach 228, and the seventh would give
// 266 and is cut to 259.
constexpr LONG kStripMaxOffset = 259;
constexpr LONG kStripArrowRoom = 26;
constexpr LONG kStripHeight = 40;
constexpr LONG kHintWidth = 250;
constexpr DWORD kHintMs = 3000;
constexpr DWORD kVideoStyle = 1;
constexpr INT kToggleOn = 2;
inline constexpr Key<INT> kToggleState{u"nState"};
inline constexpr Key<ComPtr<IMVArray>> kFiles{u"arFiles"};

bool ToggledOn(IMVData* record) { return record && record->Value(kToggleState) == kToggleOn; }

// One object can hand out different pointers for its different interfaces, so both sides are
// reduced to IUnknown before they are compared. A null on either side counts as not the same.
bool SameObject(IUnknown* a, IUnknown* b) { return a && b && QueryAs<IUnknown>(a).get() == QueryAs<IUnknown>(b).get(); }

}  // namespace

// Creates the picture row on first use and hands back the same one afterwards. A null `out` is
// allowed: AddPicture calls it that way just to make sure the row exists.
HRESULT CSkribInputCtrl::CreateImagePreviewContainer(ILWControl** out) {
  if (!pictures_) {
    pictures_ = MakeInputAttachments<ISkribPicturePreviewContainer>(
        CLSID_SkribPicturePreviewContainer, image_panel_.get(), picture_notices_.get(), picture_style_);
  }
  if (!pictures_) return E_FAIL;
  // Detach passes one reference to the caller, who has to release it; the box keeps its own in
  // pictures_.
  if (out) *out = ComPtr<ILWControl>(pictures_.get()).Detach();
  return S_OK;
}

HRESULT CSkribInputCtrl::AddPictures(IMVArray* paths) {
  if (!paths) return E_INVALIDARG;
  SKLOG(2, kTag, u"InsertImages");
  for (DWORD i = 0; i < paths->GetCount(); ++i) {
    std::u16string path;
    if (!paths->GetAt(i, &path) || path.empty()) continue;
    // The first refusal ends the batch, so the user gets one tip and not one for each remaining
    // file. Pictures attached before it stay, and the call still returns S_OK. An empty path is
    // merely skipped.
    if (!AddPicture(path)) break;
  }
  return S_OK;
}

// True when the picture was attached; a refusal has told its tip.
bool CSkribInputCtrl::AddPicture(const std::u16string& path) {
  SKLOG(2, kTag, u"InsertSingleImage");
  if (FAILED(CreateImagePreviewContainer(nullptr))) {
    SKLOG(2, kTag, u"m_pImageContainer = NULL");
    return false;
  }
  // Checked before the row sees the path, so nothing is attached while offline and the tip comes
  // from here.
  if (IsSelfOffline()) {
    ShowImageError(kPictureOffline);
    return false;
  }
  // The row checks room, repeats and the file itself, and tells its refusal.
  // Read before the row takes it: the row's "full" notice comes inside the call and asks for it.
  const bool before = last_picture_not_gif_;
  // Any answer of IsGif other than 1 counts as "not a GIF".
  last_picture_not_gif_ = SkribImageHelper::IsGif(CMVStringW(path)) != 1;
  if (FAILED(pictures_->AddPicture(CMVBSTR(path)))) {
    // A refused picture must not change the flag, which goes on describing the last picture that
    // was attached.
    last_picture_not_gif_ = before;
    return false;
  }
  edit_->SetFocus();
  SKLOG(2, kTag, u"InsertSingleImage->AppendImage");
  return true;
}

void CSkribInputCtrl::ShowImageError(BYTE code) {
  // The layout is settled first, because the tip is then placed under a button whose position may
  // just have changed.
  if (SelfFrame()) SelfFrame()->UpdateLayout();
  Outer()->OnLayoutChanged();
  const char16_t* key = publish::PictureErrorText(code);
  SKLOG(2, kTag, u"HandleUploadImageResult %s", key);
  // The two buttons have different interface types, so one is cast to their common base to give
  // the conditional expression a single type.
  ShowTip(LoadPluginString(key), tip_anchor_ == 1 ? static_cast<ILWFrame*>(cut_.get()) : image_.get());
}

void CSkribInputCtrl::ChoosePictureFiles(IMVData*) {
  if (!Ask(&ISkribInputCtrl::IsPictureEnabled)) return;
  // Held while the dialog is open. The matching unlock is at the end and is also reached after a
  // cancel, so a new early return in between would leave the lock in place.
  Util::Misc::LockAutoHide(1);
  Outer()->ReportAction(kReportPicture);
  CMVFileDialog dialog(true, {}, {}, kOfnAllowMultiSelect | kOfnFileMustExist,
                       LoadPluginString(u"Skrib_ImageSupport_ImageFilter"));
  dialog.SetInitialFolder(std::u16string(GetFavorImagePath()));
  // The modal dialog runs its own message loop, in which the box can be destroyed. The extra
  // reference keeps the memory valid, and destroyed_ tells afterwards whether the box may still be
  // used.
  ComPtr<ISkribInputCtrl> hold(this);
  if (dialog.DoModal(OwnerFrame()) && !destroyed_) {
    ComPtr<IMVArray> paths = Util::Data::CreateMVArray();
    for (const std::u16string& path : dialog.GetPathNames()) {
      SetFavorImagePath(CMVStringW(path));
      paths->Append(path);
    }
    // Before the pictures go in: a refusal's tip points at the button they came from.
    tip_anchor_ = 0;
    AddPictures(paths.get());
    UpdateScrollArrows();
    Outer()->OnLayoutChanged();
  }
  Util::Misc::UnlockAutoHide(1);
}

// Files dropped anywhere on the box become pictures, when pictures are allowed.
// The drop goes on to the element under the pointer after the box took its files. The
// edit takes dropped files itself and hands them back as its files event, so files over
// the edit are left to it.
void CSkribInputCtrl::OnDrop(ILWElement* target, LWEvent* event, BOOL* handled, LRESULT* result) {
  if (!Ask(&ISkribInputCtrl::IsPictureEnabled)) return;
  LWDropData data;
  // A drop that cannot be read is ended here: it is marked as handled with result 0. The other
  // ways out leave `handled` alone, so the event travels on.
  if (Util::LW::ExtractDropData(event, &data) != S_OK) {
    if (result) *result = 0;
    if (handled) *handled = TRUE;
    return;
  }
  if (data.kind != kDropFileList || IsInEdit(target)) return;
  ComPtr<IMVArray> paths = Util::Data::CreateMVArray();
  for (const std::u16string& file : data.files) {
    if (!file.empty()) paths->Append(file);
  }
  AddPictures(paths.get());
}

// Climbs from the element through its parents, so a child anywhere inside the edit counts as the
// edit. A null element, or a parent that cannot be fetched, gives false.
bool CSkribInputCtrl::IsInEdit(ILWElement* element) {
  ComPtr<IUnknown> edit = QueryAs<IUnknown>(edit_.get());
  for (ComPtr<ILWFrame> at = QueryAs<ILWFrame>(element); at && edit;) {
    if (QueryAs<IUnknown>(at.get()).get() == edit.get()) return true;
    ComPtr<ILWFrame> parent;
    if (FAILED(at->GetParent(parent.Put()))) return false;
    at = parent;
  }
  return false;
}

void CSkribInputCtrl::OnFilesFromEdit(IMVData* data) {
  if (data && Ask(&ISkribInputCtrl::IsPictureEnabled)) {
    if (ComPtr<IMVArray> files = data->Value(kFiles)) AddPictures(files.get());
  }
  // Files arriving from the edit close the box's own capture. From here on a capture counts as
  // foreign again until OnCaptureStarted runs.
  foreign_capture_ = true;
}

void CSkribInputCtrl::OnCaptureStarted(IMVData*) {
  Util::Misc::LockAutoHide(1);
  tip_anchor_ = 1;
  Outer()->ReportAction(kReportCapture);
  // Marks the running capture as the box's own: OnPreCamera then skips its look at the focus, and
  // OnPasteIntoClip pastes wherever the focus was.
  foreign_capture_ = false;
}

HRESULT CSkribInputCtrl::OnPreCamera(UINT_PTR* window) {
  // Starts as 1 so that without the settings service no window handle is handed out; that needs a
  // state of 0.
  DWORD state = 1;
  if (auto settings = Util::Core::GetService<IHostChatSettings>()) settings->GetCaptureState(&state);
  // The owner window also tells where the focus is for the host's own capture, whatever the state.
  ComPtr<ILWWindow> own;
  if (SelfFrame()) SelfFrame()->GetOwnerWindow(own.Put());
  if (state == 0 && window && own) own->GetHWND(window);
  if (foreign_capture_) {
    ComPtr<ILWElement> focused;
    // The focus is recorded now because OnPasteIntoClip needs to know where the user was writing
    // before the capture began. Without an owner window the answer is false.
    edit_focused_at_capture_ =
        own && SUCCEEDED(own->GetFocusElement(focused.Put())) && SameObject(focused.get(), edit_.get());
    if (edit_focused_at_capture_) {
      // The button is released quietly, so OnVideoToggle does not act on it; the window therefore
      // has to be closed by a call of its own.
      SetPushedQuietly(video_.get(), false);
      CloseVideoWindow();
    }
  }
  SKLOG(2, kTag, u"OnPreCamera");
  return S_OK;
}

// The host's own capture is on the clipboard: it goes into the box that was being written.
HRESULT CSkribInputCtrl::OnPasteIntoClip() {
  SKLOG(2, kTag, u"OnPasteIntoClip");
  ComPtr<ILWWindow> own;
  BOOL active = FALSE;
  // The order of the tests matters: the owner window is fetched first, then tested for null, then
  // asked whether it is active. A box in an inactive window takes no paste and answers E_FAIL.
  if (!edit_ || !SelfFrame() || FAILED(SelfFrame()->GetOwnerWindow(own.Put())) || !own ||
      FAILED(own->IsActive(&active)) || !active) {
    Util::Misc::UnlockAutoHide(1);
    return E_FAIL;
  }
  // The foreign capture was not meant for this edit. That is no failure, so nothing is pasted and
  // the answer is S_OK.
  if (foreign_capture_ && !edit_focused_at_capture_) return S_OK;
  // Set before the paste, because pasted files can come back through OnFilesFromEdit, and a
  // refusal there should point at the capture button.
  tip_anchor_ = 1;
  edit_->Paste();
  return S_OK;
}

// Handles the row's three kinds of notice: its count, which drives the row, the button and the
// counter; a refusal, which becomes a tip; and an upload result, which continues or ends a send. A
// record without a type matches none of them.
HRESULT CSkribInputCtrl::OnPictureContainerNotify(LONG result, UINT_PTR, IMVData* record) {
  if (result != CALLBACK_RESULT_SUCCEED || !record) return S_OK;
  SKLOG(2, kTag, u"OnImageContainerCallback");
  switch (record->Value(kPicNotifyType, BYTE{0xFF})) {
    case kPicNotifyCount: {
      // A missing count is read as "some": the row is shown and the button stays usable.
      const BYTE count = record->Value(kPicCountResult, kPicCountSome);
      const bool full = count == kPicCountFull;
      if (count == kPicCountEmpty) {
        Outer()->ReportAction(kReportPicturesGone);
        ShowContainer(pictures_.get(), false);
        SKLOG(2, kTag, u"OnImageContainerCallback->ImageCount_Empty");
      } else {
        ShowContainer(pictures_.get(), true);
      }
      // During a send the button's enabled state is not touched here, while its tooltip still
      // follows the count.
      if (!sending_) image_->Enable(full ? FALSE : TRUE);
      image_->SetToolTip(
          LoadPluginString(full ? u"Skrib_ImageSupport_ImageError_Quantity" : u"Skrib_ImageSupport_InputImage"));
      if (full) {
        SKLOG(2, kTag, u"OnImageContainerCallback->ImageCount_Full");
        if (picture_hint_pending_ && last_picture_not_gif_) ShowPictureHint();
      }
      UpdateCounter();
      break;
    }
    case kPicNotifyError:
      ShowImageError(record->Value(kPicFailReason, BYTE{0}));
      break;
    case kPicNotifyUpload:
      // An upload result matters only while a send is waiting for it. 0 goes on to Publish; any
      // other value, or a missing one, ends the send as failed.
      if (!sending_) break;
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
  return S_OK;
}

// Once in the box's life: the pictures can be edited.
void CSkribInputCtrl::ShowPictureHint() {
  RECT row{}, self{};
  // Leaving here keeps picture_hint_pending_ set, so a hint that could not be placed gets another
  // chance the next time the row is full.
  if (!pictures_ || !SelfFrame() || FAILED(pictures_->GetRect(&row)) || FAILED(SelfFrame()->GetRect(&self))) return;
  const LONG x = (row.left + row.right) / 2;
  // Picks the side on which the hint fits. For a row from 1700 to 1900 the middle is 1800; on a
  // screen 1920 wide, 1800 + 250 passes the edge, so the right anchor is used.
  const char16_t* anchor = GetSystemMetrics(SM_CXSCREEN) < x + kHintWidth ? u"BOTTOMRIGHT" : u"BOTTOMLEFT";
  BubbleTipMgr2::PopupBubbleTip(SelfFrame(), LoadPluginString(u"Skrib_CanEditImage"), anchor,
                                POINT{x - self.left, row.top - self.top}, {}, kHintMs);
  picture_hint_pending_ = false;
}

void CSkribInputCtrl::ShowContainer(ILWFrame* container, bool shown) {
  if (!container) return;
  BOOL hidden = FALSE;
  container->GetHidden(&hidden);
  // No change means no new layout and no message to the page. A caller that needs the layout in
  // any case has to call LayoutAttachments itself, as the music code does.
  if ((hidden == FALSE) == shown) return;
  container->SetHidden(shown ? FALSE : TRUE);
  LayoutAttachments();
}

// The strip shows while anything is attached; the page hears of every change.
void CSkribInputCtrl::LayoutAttachments() {
  auto shown = [](ILWFrame* container) {
    // Starts as hidden, so a container that does not exist or cannot answer counts as not shown.
    BOOL hidden = TRUE;
    return container && SUCCEEDED(container->GetHidden(&hidden)) && !hidden;
  };
  const bool pictures = shown(pictures_.get()), video = shown(videos_.get());
  // Music is judged by what its container holds, not by whether it is visible as with pictures and
  // video.
  const DWORD music = HasMusic() ? 1 : 0;
  Outer()->OnAttachmentsChanged(pictures ? TRUE : FALSE, video ? TRUE : FALSE, music);
  strip_->SetHidden(pictures || video || music ? FALSE : TRUE);
  if (SelfFrame()) SelfFrame()->UpdateLayout();
  // Comes after the box's own layout, so that the page can measure the new size.
  Outer()->OnLayoutChanged();
}

// The arrows show only while the attachments are wider than the strip's window.
void CSkribInputCtrl::UpdateScrollArrows() {
  LONG width = 0;
  for (ILWFrame* container : {static_cast<ILWFrame*>(musics_.get()), static_cast<ILWFrame*>(pictures_.get()),
                              static_cast<ILWFrame*>(videos_.get())}) {
    if (container) width += lw::LaidOutSize(container).cx;
  }
  // The window's width is the one the strip's size gave it, also while the strip is hidden.
  if (width <= lw::LaidOutSize(media_frame_.get()).cx) {
    // Everything fits, also when the widths are equal. Offset and margin go back to zero, or
    // content scrolled earlier would stay out of sight with no arrow to bring it back.
    strip_offset_ = 0;
    image_panel_->SetMargin(RECT{0, 0, 0, 0});
    left_->SetHidden(TRUE);
    right_->SetHidden(TRUE);
    return;
  }
  left_->SetHidden(FALSE);
  right_->SetHidden(FALSE);
  right_->Enable(FALSE);
}

// A larger offset moves the content to the left and uncovers what lies further right;
// OnScrollRight takes the same step back.
void CSkribInputCtrl::OnScrollLeft(IMVData*) {
  strip_offset_ += kStripStep;
  if (strip_offset_ > kStripMaxOffset) {
    // Reaching past the limit pins the offset and turns this arrow off until a step the other way
    // enables it again.
    strip_offset_ = kStripMaxOffset;
    left_->Enable(FALSE);
  }
  right_->Enable(TRUE);
  MoveStrip();
}

void CSkribInputCtrl::OnScrollRight(IMVData*) {
  strip_offset_ -= kStripStep;
  // From 259, six clicks leave 31; the seventh gives -7, which is cut to 0 and turns the right
  // arrow off.
  if (strip_offset_ < 0) {
    strip_offset_ = 0;
    right_->Enable(FALSE);
  }
  left_->Enable(TRUE);
  MoveStrip();
}

void CSkribInputCtrl::MoveStrip() {
  // The scrolling is a negative left margin: an offset of 76 puts the panel's left edge 76 to the
  // left of its normal place.
  image_panel_->SetMargin(RECT{-strip_offset_, 0, 0, 0});
  if (strip_) strip_->UpdateLayout();
}

void CSkribInputCtrl::OnStripResized() {
  SIZE strip{};
  strip_->GetSize(&strip);
  // The arrows get 26 of the width, so a strip of 300 leaves 274. A strip of 20 would give -6 and
  // is held at 0. The size is set before UpdateScrollArrows, which compares the content with it.
  media_frame_->SetSize(std::max<LONG>(strip.cx - kStripArrowRoom, 0), kStripHeight);
  UpdateScrollArrows();
}

// Empties the edit and every attachment container and resets the buttons. The containers are kept
// for the next message. Without an edit it does nothing and fails.
HRESULT CSkribInputCtrl::ClearContent() {
  if (!edit_) return E_FAIL;
  edit_->Clear();
  if (pictures_) {
    pictures_->Clear();
    ShowContainer(pictures_.get(), false);
  }
  // On a page that allows no pictures the button is left as it is, since enabling it would offer
  // what the page refuses.
  if (Ask(&ISkribInputCtrl::IsPictureEnabled)) {
    image_->Enable(TRUE);
    image_->SetToolTip(LoadPluginString(u"Skrib_ImageSupport_InputImage"));
  }
  if (videos_) {
    videos_->Clear();
    ShowContainer(videos_.get(), false);
  }
  video_->SetToolTip(LoadPluginString(u"Skrib_Video_InputVideo"));
  video_->Enable(TRUE);
  if (musics_) {
    musics_->ClearMusic();
    ShowContainer(musics_.get(), false);
  }
  music_->Enable(TRUE);
  music_->SetToolTip(LoadPluginString(u"SkribMusic_InputWin_IconToolTips"));
  if (auto share = Util::Core::GetService<ISkribShareMusicMgr>())
    share->RequestPageReload(static_cast<DWORD>(kIndex), kMusicWndHome);
  // Both come last, so that they see the emptied box.
  UpdateScrollArrows();
  UpdateCounter();
  return S_OK;
}

void CSkribInputCtrl::SetPushedQuietly(ILWButton* button, bool pushed) {
  if (!button) return;
  // OnVideoToggle and OnMusicToggle return at once while this is set. It covers just the SetPushed
  // call, so it works for a toggle event raised inside that call.
  quiet_ = true;
  button->SetPushed(pushed ? TRUE : FALSE);
  quiet_ = false;
}

bool CSkribInputCtrl::PointerOn(ILWFrame* button) {
  RECT rect{};
  ComPtr<ILWWindow> window;
  BOOL visible = FALSE;
  if (!button || FAILED(button->GetRect(&rect)) || !SelfFrame() || FAILED(SelfFrame()->GetOwnerWindow(window.Put())) ||
      !window || FAILED(window->IsWindowVisible(&visible)) || !visible) {
    return false;
  }
  const POINT at = Util::LW::GetCursorPos();
  // The right and bottom edges are outside: a button from 10 to 30 takes x from 10 to 29. The last
  // test rejects a point where another window lies on top.
  return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom &&
         Util::LW::IsWindowAtPoint(window.get(), at);
}

DWORD CSkribInputCtrl::PictureCount() {
  DWORD count = 0;
  if (pictures_) pictures_->GetPictureCount(&count);
  return count;
}

// A missing container, or one that cannot answer, counts as not full; VideoFull and MusicFull
// follow the same rule.
bool CSkribInputCtrl::IsFull(ISkribPicturePreviewContainer* c) {
  BOOL full = FALSE;
  return c && SUCCEEDED(c->IsFull(&full)) && full;
}

bool CSkribInputCtrl::VideoFull() {
  BOOL full = FALSE;
  return videos_ && SUCCEEDED(videos_->IsFull(&full)) && full;
}

bool CSkribInputCtrl::MusicFull() {
  BOOL full = FALSE;
  // The box takes one piece of music, so having any already means full.
  return musics_ && SUCCEEDED(musics_->HasMusic(&full)) && full;
}

bool CSkribInputCtrl::HasMusic() {
  BOOL has = FALSE;
  return musics_ && SUCCEEDED(musics_->HasMusic(&has)) && has;
}

// Video.

void CSkribInputCtrl::OnVideoToggle(IMVData* record) {
  // The box set the state itself through SetPushedQuietly; no user click is behind it.
  if (quiet_) return;
  WatchTopFrame();
  RECT self{};
  GetScreenRect(&self);
  auto share = Util::Core::GetService<ISkribShareVideoMgr>();
  if (ToggledOn(record)) {
    Util::Misc::LockAutoHide(1);
    if (share) share->ShowVideoInputWnd(static_cast<DWORD>(kIndex), self, TRUE, SkribShareVideo::EHomeEmbed);
    FireReport(u"0x800190b");
    return;
  }
  Util::Misc::UnlockAutoHide(1);
  if (share) share->ShowVideoInputWnd(static_cast<DWORD>(kIndex), self, FALSE, SkribShareVideo::EHomeEmbed);
}

void CSkribInputCtrl::CloseVideoWindow() {
  if (auto share = Util::Core::GetService<ISkribShareVideoMgr>()) {
    share->ShowVideoInputWnd(static_cast<DWORD>(kIndex), RECT{}, FALSE, SkribShareVideo::EHomeEmbed);
  }
}

// Makes the video container on first use and reuses it later; false means it could not be made.
bool CSkribInputCtrl::CreateVideoContainer() {
  if (!videos_) {
    videos_ = MakeInputAttachments<ISkribVideoAttachments>(CLSID_SkribVideoAttachments, video_panel_.get(),
                                                           video_notices_.get(), kVideoStyle);
  }
  return static_cast<bool>(videos_);
}

HRESULT CSkribInputCtrl::OnVideoInputInfo(DWORD id, IMVData* video) {
  // The music and video windows name the input they speak to. The index -2 travels as the DWORD
  // 4294967294, and IsOwnIndex turns it back before comparing. The other handlers with an `id`
  // rely on the same check.
  if (!IsOwnIndex(id)) return E_FAIL;
  if (!video) return E_INVALIDARG;
  edit_->SetFocus();
  if (!CreateVideoContainer()) return S_OK;
  publish::InsertSharedText(edit_.get(), publish::VideoShareText(video));
  // Offline, the share text still goes into the edit, but no video is attached.
  if (!IsSelfOffline()) videos_->AddVideo(video);
  return S_OK;
}

// For an address without video details: the text goes into the edit and no attachment is made.
HRESULT CSkribInputCtrl::OnVideoInputInfoForCommonUrl(DWORD id, BSTR text) {
  if (!IsOwnIndex(id)) return E_FAIL;
  const std::u16string url = CMVBSTR(text).Str();
  if (url.empty()) return E_INVALIDARG;
  publish::InsertSharedText(edit_.get(), url);
  return S_OK;
}

HRESULT CSkribInputCtrl::OnVideoInputWinHidden(DWORD id, int, DWORD by_click) {
  if (!IsOwnIndex(id)) return E_FAIL;
  // A click on the button itself toggles it next; otherwise the button is let go, and only looks hovered
  // under the pointer, so that the next click opens the window again.
  if (!by_click || !PointerOn(video_.get())) SetPushedQuietly(video_.get(), false);
  Util::Misc::UnlockAutoHide(1);
  return S_OK;
}

HRESULT CSkribInputCtrl::OnVideoContainerNotify(LONG result, UINT_PTR, IMVData* record) {
  if (result != CALLBACK_RESULT_SUCCEED || !record) return S_OK;
  if (record->Value(kPicNotifyType, BYTE{0xFF}) == kPicNotifyCount) {
    // As with pictures, a missing count means "some", which shows the container and keeps the
    // button usable outside a send.
    const BYTE count = record->Value(kPicCountResult, kPicCountSome);
    if (count == kPicCountEmpty) {
      ShowContainer(videos_.get(), false);
      video_->Enable(TRUE);
      video_->SetToolTip(LoadPluginString(u"Skrib_Video_InputVideo"));
      edit_->ClearIfUnchanged();
      FireReport(u"0x800190c");
    } else {
      ShowContainer(videos_.get(), true);
      const bool full = count == kPicCountFull;
      if (!sending_) video_->Enable(full ? FALSE : TRUE);
      video_->SetToolTip(
          LoadPluginString(full ? u"Skrib_VideoSupport_VideoError_Quantity" : u"Skrib_Video_InputVideo"));
    }
    UpdateCounter();
  }
  UpdateScrollArrows();
  return S_OK;
}

// Music.

void CSkribInputCtrl::ShowMusicWindow(bool show) {
  auto share = Util::Core::GetService<ISkribShareMusicMgr>();
  if (!share) return;
  RECT anchor{};
  if (show) {
    GetScreenRect(&anchor);
    // The window opens slightly inside the box's left edge and just below it: a box with left 100
    // and bottom 400 gives 103 and 401. When hiding, the rectangle stays empty.
    anchor.left += 3;
    anchor.bottom += 1;
  }
  share->ShowMusicSelectWnd(static_cast<DWORD>(kIndex), anchor, show ? TRUE : FALSE, kMusicWndHome);
}

void CSkribInputCtrl::OnMusicToggle(IMVData* record) {
  if (quiet_) return;
  WatchTopFrame();
  Outer()->ReportAction(kReportMusic);
  // This toggle comes from the same click that hid the select window, as noted by
  // OnSelectWinHidden. It is used up once, so the next click works normally. The action above has
  // been reported by then.
  if (swallow_music_toggle_) {
    SKLOG(3, kMusicTag, u"m_bShowBtnMusic = TRUE");
    swallow_music_toggle_ = false;
    return;
  }
  // The video window gives way to the music window. Its button is released only when the closing
  // succeeded, so that the button keeps matching the window.
  if (IsPushed(video_.get())) {
    auto share = Util::Core::GetService<ISkribShareVideoMgr>();
    if (share && SUCCEEDED(share->CloseVideoInputWnd(static_cast<DWORD>(kIndex), SkribShareVideo::EHomeEmbed)))
      SetPushedQuietly(video_.get(), false);
  }
  const bool show = ToggledOn(record);
  if (show) {
    Util::Misc::LockAutoHide(1);
  } else {
    Util::Misc::UnlockAutoHide(1);
  }
  ShowMusicWindow(show);
}

HRESULT CSkribInputCtrl::OnSelectMusicInfo(DWORD id, IMVData* music) {
  if (!IsOwnIndex(id)) return E_FAIL;
  if (!music) return E_INVALIDARG;
  Util::Misc::UnlockAutoHide(1);
  ShowMusicWindow(false);
  if (IsSelfOffline()) {
    ShowTip(LoadPluginString(u"Skrib_MusicSupport_MusicError_UploadFail"), music_.get());
    return E_FAIL;
  }
  if (!musics_) {
    ComPtr<ISkribMusicContainer> made;
    if (FAILED(Util::LW::CreateObject(CLSID_SkribMusicContainer, ISkribMusicContainer::kIid, made.PutVoid())) ||
        !made || FAILED(made->OnCreate(QueryAs<ILWElement>(music_panel_.get()).get(), music))) {
      return E_FAIL;
    }
    // Connected before AddMusic, so that a row state raised by adding reaches
    // OnMusicContainerNotify.
    events_.Connect(made.get(), kMusicRowState, &CSkribInputCtrl::OnMusicContainerNotify);
    made->SetHidden(FALSE);
    // Kept only once it is fully set up. After a failure musics_ stays null and the next choice
    // tries again; until this line OnMusicContainerNotify ignores the container's events.
    musics_ = made;
  }
  if (MusicFull()) return E_FAIL;
  musics_->AddMusic(static_cast<DWORD>(kIndex), music);
  // A new container was already made visible above, so ShowContainer would find no change and skip
  // the layout; it is done here explicitly.
  LayoutAttachments();
  return S_OK;
}

HRESULT CSkribInputCtrl::OnWebMusicUrlTransFinished(DWORD id, BSTR text) {
  if (!IsOwnIndex(id)) return E_FAIL;
  publish::InsertSharedText(edit_.get(), CMVBSTR(text).Str());
  return S_OK;
}

HRESULT CSkribInputCtrl::OnSelectWinHidden(DWORD id, DWORD normal) {
  if (!IsOwnIndex(id)) return E_FAIL;
  Util::Misc::UnlockAutoHide(1);
  if (!music_) return E_FAIL;
  const bool inside = PointerOn(music_.get());
  if (normal) {
    // The click that hid the window is on its way to the button: it must not open it again.
    if (inside) {
      // The button is left pushed here; the toggle that follows releases it, and OnMusicToggle
      // swallows that one event.
      swallow_music_toggle_ = true;
      return S_OK;
    }
    SetPushedQuietly(music_.get(), false);
    return S_OK;
  }
  // Hidden by a key or from outside: no click follows, so the button is let go even under the pointer.
  SKLOG(3, kMusicTag, u"abnormal hidden window, then put normal state!");
  SetPushedQuietly(music_.get(), false);
  // A flag left over from an earlier hide would otherwise eat the user's next real click.
  swallow_music_toggle_ = false;
  return S_OK;
}

// Follows the music row's state: full blocks the button, empty hides the row and frees the button,
// and any other state shows the row with the button usable.
void CSkribInputCtrl::OnMusicContainerNotify(IMVData* record) {
  if (!musics_ || !record) return;
  const INT state = record->Value(kMusicContainerState);
  if (state == kMusicRowFull) {
    ShowContainer(musics_.get(), true);
    music_->Enable(FALSE);
    music_->SetToolTip(LoadPluginString(u"Skrib_MusicBtn_DisableToolTip"));
  } else if (state == kMusicRowEmpty) {
    Outer()->ReportAction(kReportMusicGone);
    ShowContainer(musics_.get(), false);
    music_->Enable(TRUE);
    music_->SetToolTip(LoadPluginString(u"SkribMusic_InputWin_IconToolTips"));
    // ShowContainer does nothing if the row was already hidden, so the layout is done here to make
    // sure the page hears that the music is gone.
    LayoutAttachments();
    edit_->ClearIfUnchanged();
    // The focus goes to the box itself, not to the edit.
    QueryAs<ILWControl>(Identity())->SetFocus();
  } else {
    ShowContainer(musics_.get(), true);
    music_->Enable(TRUE);
    music_->SetToolTip(LoadPluginString(u"SkribMusic_InputWin_IconToolTips"));
    LayoutAttachments();
  }
  UpdateScrollArrows();
}
