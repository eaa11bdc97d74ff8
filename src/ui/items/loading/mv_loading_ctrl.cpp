/*
 * Plays a numbered series of images, driven by a timer and by paints together. SetMetadata
 * supplies the path format and the frame count. OnTimer moves index_ on and invalidates, and the
 * paint that follows wraps the index and swaps the picture through ShowFrame. A paint also starts
 * the timer, which stops itself once paints no longer come.
 */
#include "ui/items/loading/mv_loading_ctrl.h"

#include "core/api/object_entry.h"
#include "platform/corekit/fmt_string.h"
#include "ui/base/api/lw_class.h"
#include "ui/items/api/share_resource_mgr.h"

namespace {
constexpr DWORD kAnimationTimer = 1;
constexpr char16_t kIndexProperty[] = u"index";
}  // namespace

CMVLoadingCtrl::CMVLoadingCtrl() : Base(lw::kind::kImageStatic) {}

HRESULT CMVLoadingCtrl::SetMetadata(ILWMetadata* metadata) {
  HRESULT hr = Base::SetMetadata(metadata);
  if (!metadata) return hr;
  std::u16string value;
  if (metadata->GetAttribute(u"fileFormat", &value) == S_OK) SetFileFormat(value);
  if (metadata->GetAttribute(u"fileCount", &value) == S_OK) {
    int count = 0;
    // Reads the leading digits and stops at any other character, so "12a" gives 12. A leading
    // minus gives -1, which SetFileCount turns into 0, and with 0 no frame is shown.
    for (char16_t c : value) {
      if (c < u'0' || c > u'9') break;
      count = count * 10 + (c - u'0');
    }
    SetFileCount(value.starts_with(u'-') ? -1 : count);
  }
  return hr;
}

HRESULT CMVLoadingCtrl::GetFileFormat(std::u16string* out) {
  if (!out) return E_INVALIDARG;
  *out = format_;
  return S_OK;
}

HRESULT CMVLoadingCtrl::SetFileFormat(std::u16string_view format) {
  format_ = format;
  ShowFrame();
  Invalidate(FALSE);
  return S_OK;
}

HRESULT CMVLoadingCtrl::GetFileCount(int* out) {
  if (!out) return E_INVALIDARG;
  *out = count_;
  return S_OK;
}

HRESULT CMVLoadingCtrl::SetFileCount(int count) {
  count_ = count < 0 ? 0 : count;
  ShowFrame();
  return S_OK;
}

std::u16string CMVLoadingCtrl::FramePath(int index) const {
  CFmtString fmt;
  // Frame numbers start at 1 and index_ at 0, so index 0 asks for number 1.
  fmt.PropertyLong(kIndexProperty, index + 1, u"%d");
  return fmt.DoFormat(format_);
}

void CMVLoadingCtrl::StartAnimation(bool on) {
  if (on && timer_id_ == 0) {
    // timer_id_ is set only on success, so after a failure the next paint tries again; once it is
    // set, further calls from OnPaint do nothing.
    if (SUCCEEDED(timer_.SetInterval(kInterval, kAnimationTimer))) timer_id_ = kAnimationTimer;
  } else if (!on && timer_id_ != 0) {
    timer_id_ = 0;
    timer_.Erase(kAnimationTimer);
  }
}

// The inner picture shows the frame; a paint that finds another frame due swaps
// it, and the framework paints again.
void CMVLoadingCtrl::OnPaint() {
  if (count_ <= 0) return;
  if (index_ < 0 || index_ >= count_) index_ = 0;
  ShowFrame();
  StartAnimation(true);
}

void CMVLoadingCtrl::ShowFrame() {
  std::u16string path = FramePath(index_ < 0 || index_ >= count_ ? 0 : index_);
  // Without the path check, each paint would set the same image again and cause another paint.
  if (count_ <= 0 || path == shown_) return;
  ComPtr<ILWImage> image;
  if (FAILED(CShareResourceMgr::GetInstance().GetImageByPath(path, image.Put()))) return;
  // shown_ changes only after the picture took the image, so a failed frame is tried again.
  if (auto picture = QueryAs<ILWImageStatic>(inner()); picture && SUCCEEDED(picture->SetImage(path))) shown_ = path;
}

void CMVLoadingCtrl::OnTimer(DWORD) {
  ++index_;
  Invalidate(FALSE);
  // Reached when paints have stopped. With 3 frames, a paint wraps index 3 to 0; without that
  // paint the next tick makes it 4, and the timer ends until a paint starts it again.
  if (index_ > count_) StartAnimation(false);
}

HRESULT CMVLoadingCtrl::OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  if (event && QueryAs<ILWElement>(sender) == QueryAs<ILWElement>(Identity())) {
    if (event->id == FrameEvent::kPaint) OnPaint();
    if (event->id == FrameEvent::kClick) {
      RaiseEvent(0, nullptr);
      return S_OK;
    }
  }
  return Base::OnEvent(sender, event, handled, result);
}

HRESULT CMVLoadingCtrl::CalcSize(LONG width, LONG height, SIZE* out) {
  if (!out) return E_INVALIDARG;
  if (count_ <= 0) return E_FAIL;
  ComPtr<ILWImage> image;
  // The first frame gives the size whatever frame is showing, so the reported size does not vary
  // as the animation plays.
  if (FAILED(CShareResourceMgr::GetInstance().GetImageByPath(FramePath(0), image.Put()))) return E_FAIL;
  (void)width;
  (void)height;
  return image->GetImageSize(out);
}

HRESULT CMVLoadingCtrl::Destroy() {
  StartAnimation(false);
  return Base::Destroy();
}

SKRIB_OBJECT_ENTRY(CMVLoadingCtrl);
SKRIB_LW_CLASS(CMVLoadingCtrl, u"SkribLoadingCtrl");
