// The control inside the editor window that holds the picture: three full-size
// copies of it (as loaded, as worked on, and through the filter being tried), the
// marks the pointer draws, and the file it writes.

#include <cmath>

#include "core/api/object_entry.h"
#include "media/api/cx_host_file.h"
#include "media/api/image_editor.h"
#include "media/api/image_filters.h"
#include "platform/imaging/cx_image.h"
#include "platform/imaging/cx_shape.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/lw_class.h"

namespace {

// Marks a point that has not been given yet.
constexpr POINT kUnset{-1, -1};
// Brush points closer than this (squared, in pixels) to the last one kept are dropped.
constexpr double kMinStrokeStep2 = 10.0;
constexpr DWORD kDefaultPenWidth = 2;

// Just the pair (-1, -1) counts as unset; a point dragged to x = -1 with another y is still a real
// one.
bool IsSet(const POINT& p) { return p.x != -1 || p.y != -1; }

// Picks the save format by the text after the last dot, in any case: "a.JPEG" gives JPG. Other
// endings give kCxFormatUnknown, which SaveImage refuses.
DWORD FormatOfPath(const CMVStringW& path) {
  const std::u16string& text = path;
  const std::size_t dot = text.find_last_of(u'.');
  if (dot == std::u16string::npos) return kCxFormatUnknown;
  CMVStringW ext(text.substr(dot + 1));
  ext.MakeLower();
  if (ext == u"png") return kCxFormatPng;
  if (ext == u"jpg" || ext == u"jpeg") return kCxFormatJpg;
  if (ext == u"bmp") return kCxFormatBmp;
  return kCxFormatUnknown;
}

CxShapeKind KindOfTool(LONG tool) {
  switch (tool) {
    case ESKDRAWTOOL_ARROW:
      return CxShapeKind::kArrow;
    case ESKDRAWTOOL_BRUSH:
      return CxShapeKind::kStroke;
    // Tools that draw nothing land here as well, so callers test IsShapeTool before they use the
    // shape.
    default:
      return CxShapeKind::kRectangle;
  }
}

bool IsShapeTool(LONG tool) {
  return tool == ESKDRAWTOOL_RECTANGLE || tool == ESKDRAWTOOL_ARROW || tool == ESKDRAWTOOL_BRUSH;
}

}  // namespace

// Shapes go into working_ when the pointer is released, while filters go into preview_ and reach
// working_ when the filter tool is left. loaded_ changes only with a new picture or on Destroy,
// which is why Undo can go back to it. The view image is an encoded copy made by Show, so a change
// to a picture is not visible until Show runs.
class CSKImageDrawPanel final : public com::Containable<lw::CLWControlImpl<ISKImageDrawPanel>> {
 public:
  using Base = lw::CLWControlImpl<ISKImageDrawPanel>;
  static constexpr CLSID kClsid = CLSID_SKImageDrawPanel;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(Base::OnCreate(parent, init))) return E_FAIL;
    view_ = Util::LW::Create<ILWMemoryImage>(lw::kind::kMemoryImage);
    SetAttribute(u"ownerdraw", u"true");
    return view_ ? S_OK : E_FAIL;
  }

  HRESULT Destroy() override {
    view_ = nullptr;
    owner_ = nullptr;
    stroke_.clear();
    loaded_ = working_ = preview_ = CxImage();
    return Base::Destroy();
  }

  HRESULT LoadImage(const CMVStringW& path) override {
    path_ = path;
    {
      CxHostFile file(path, CxHostFile::kRead);
      if (!file.IsOpen() || !working_.Decode(&file, kCxFormatUnknown)) working_ = CxImage();
    }
    loaded_ = working_;
    preview_ = working_;
    // A file that cannot be decoded leaves all three copies empty, and this flag then keeps both
    // painting and shape drawing off.
    loaded_flag_ = working_.IsValid();
    Show(working_);
    return S_OK;
  }

  // Writes working_, so a filter that is still being tried is not in the file until SetDrawTool
  // has left the filter tool.
  HRESULT SaveImage(const CMVStringW& path) override {
    if (path.IsEmpty()) return E_FAIL;
    const DWORD format = FormatOfPath(path);
    // Format and picture are checked before the file is opened for writing.
    if (format == kCxFormatUnknown || !working_.IsValid()) return E_FAIL;
    CxHostFile file(path, CxHostFile::kWrite);
    return file.IsOpen() && working_.Encode(&file, format) ? S_OK : E_FAIL;
  }

  HRESULT SetDrawTool(LONG tool) override {
    // Leaving the filter tool keeps the filter last tried.
    if (tool_ == ESKDRAWTOOL_FILTER && tool != ESKDRAWTOOL_FILTER) working_ = preview_;
    if (tool == ESKDRAWTOOL_BRUSH) stroke_.clear();
    // Choosing the filter tool again while it is active drops the filter tried so far, because
    // preview_ starts over from working_.
    if (tool == ESKDRAWTOOL_FILTER) preview_ = working_;
    start_ = kUnset;
    tool_ = tool;
    moved_ = false;
    Show(working_);
    return S_OK;
  }

  HRESULT SetPenStyle(BYTE alpha, BYTE red, BYTE green, BYTE blue, DWORD width) override {
    // Each byte is widened before its shift, so a high alpha does not run into a sign bit: 255,
    // 255, 0, 0 gives 0xFFFF0000.
    pen_.argb = (DWORD{alpha} << 24) | (DWORD{red} << 16) | (DWORD{green} << 8) | blue;
    pen_.width = static_cast<float>(width);
    return S_OK;
  }

  HRESULT ApplyFilter(LONG id) override {
    // Each filter starts from working_, so trying one after another replaces the effect and does
    // not stack it.
    preview_ = working_;
    // The filters step three bytes a pixel: a picture of another depth is brought to 24 bits first.
    To24Bpp(&preview_);
    if (id != ESKFILTER_NONE) CSKImageFilterEngine::GetInstance().Apply(id, &preview_);
    Show(preview_);
    return S_OK;
  }

  HRESULT Undo() override {
    // Goes back to the picture as loaded in one step, dropping shapes and filters together.
    working_ = loaded_;
    preview_ = loaded_;
    Show(working_);
    return S_OK;
  }

  HRESULT SetOwnerFrame(ILWFrame* frame) override {
    owner_ = frame;
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event || !IsSelf(sender)) return Base::OnEvent(sender, event, handled, result);
    switch (event->id) {
      case FrameEvent::kMouseMove:
        OnPointerMoved(POINT{event->x, event->y});
        break;
      case FrameEvent::kLeftDown:
        OnPointerPressed(POINT{event->x, event->y});
        break;
      case FrameEvent::kLeftUp:
        OnPointerReleased(POINT{event->x, event->y});
        break;
      case FrameEvent::kCanvasPaint:
        Paint(event->canvas);
        break;
      case FrameEvent::kRightDown:
        // The right button stops here and is not passed on to the base class.
        return S_OK;
      default:
        return Base::OnEvent(sender, event, handled, result);
    }
    // The pointer events go on to the window, which drags and zooms with them.
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  // Asks both objects for the same interface before comparing, because pointers to different
  // interfaces of one object can differ.
  bool IsSelf(ILWElement* sender) {
    ComPtr<ILWElement> self = QueryAs<ILWElement>(Identity());
    ComPtr<ILWElement> other = QueryAs<ILWElement>(sender);
    return self && other && self.get() == other.get();
  }

  void OnPointerPressed(POINT at) {
    if (tool_ != ESKDRAWTOOL_NONE) {
      start_ = at;
      // Clearing the end makes a click without movement draw nothing, since the release needs both
      // points.
      if (tool_ != ESKDRAWTOOL_FILTER) end_ = kUnset;
      if (tool_ == ESKDRAWTOOL_BRUSH) stroke_.clear();
    }
    moved_ = false;
    button_down_ = true;
  }

  void OnPointerMoved(POINT at) {
    if (tool_ == ESKDRAWTOOL_NONE || !button_down_) return;
    end_ = at;
    moved_ = true;
    if (tool_ == ESKDRAWTOOL_BRUSH) {
      if (stroke_.empty()) {
        stroke_.push_back(at);
      } else {
        const double dx = at.x - stroke_.back().x, dy = at.y - stroke_.back().y;
        // A move of (3, 1) gives 10 and is kept, while (3, 0) gives 9 and is dropped; the distance
        // runs from the last kept point, so slow movement still adds up.
        if (dx * dx + dy * dy >= kMinStrokeStep2) stroke_.push_back(at);
      }
    }
    Invalidate(FALSE);
  }

  void OnPointerReleased(POINT at) {
    if (tool_ == ESKDRAWTOOL_NONE) {
      moved_ = button_down_ = false;
      return;
    }
    release_ = at;
    // The picture stays unchanged when the pointer never moved after the press.
    if (!IsSet(start_) || !IsSet(end_) || !IsSet(release_)) {
      moved_ = button_down_ = false;
      return;
    }
    // Pointer positions are used as picture pixels without scaling. They agree only while the
    // panel has the picture's own size, which the window's ZoomToNatural works towards when a tool
    // is chosen.
    if (IsShapeTool(tool_) && loaded_flag_) {
      // The end is where the pointer last moved, not where it was let go.
      working_.DrawShape(CurrentShape());
      stroke_.clear();
      CSKImageEditState::GetInstance().SetDrawn(1);
    }
    // With the filters open the filter tried stays in view: it is what the picture becomes.
    Show(tool_ == ESKDRAWTOOL_FILTER ? preview_ : working_);
    start_ = kUnset;
    moved_ = button_down_ = false;
  }

  CxShape CurrentShape() const {
    CxShape shape{KindOfTool(tool_), pen_, {}};
    if (tool_ == ESKDRAWTOOL_BRUSH) {
      shape.points = stroke_;
    } else {
      shape.points = {start_, end_};
    }
    return shape;
  }

  // The shown picture goes to the view image as one encoded copy.
  void Show(const CxImage& picture) {
    std::vector<BYTE> bytes;
    ComPtr<ILWMemoryImage> fresh = Util::LW::Create<ILWMemoryImage>(lw::kind::kMemoryImage);
    if (fresh && picture.IsValid() && picture.Encode(&bytes, kCxFormatBmp) &&
        SUCCEEDED(fresh->LoadFromMemory(bytes.data(), static_cast<DWORD>(bytes.size())))) {
      // The old view is replaced only after the new one has loaded, so a failed encode leaves the
      // last picture on screen.
      view_ = fresh;
    }
    Invalidate(FALSE);
  }

  void Paint(ILWCanvas* canvas) {
    if (!loaded_flag_ || !canvas || !view_) return;
    SIZE size{};
    GetSize(&size);
    view_->Draw(canvas, RECT{0, 0, size.cx, size.cy}, 255);
    // The shape in progress is painted over the view on each repaint and is not part of the
    // picture until the release draws it into working_.
    if (IsSet(start_) && IsSet(end_) && moved_ && IsShapeTool(tool_)) Util::LW::DrawShape(canvas, CurrentShape());
  }

  ComPtr<ILWFrame> owner_;
  LONG tool_ = ESKDRAWTOOL_NONE;
  bool loaded_flag_ = false;
  bool moved_ = false;
  CMVStringW path_;
  CxImage loaded_, working_, preview_;
  ComPtr<ILWMemoryImage> view_;
  POINT start_ = kUnset, release_ = kUnset, end_ = kUnset;
  bool button_down_ = false;
  CxPen pen_{0, static_cast<float>(kDefaultPenWidth)};
  std::vector<POINT> stroke_;
};

SKRIB_OBJECT_ENTRY(CSKImageDrawPanel);
SKRIB_LW_CLASS(CSKImageDrawPanel, u"SKImageDrawPanel");
