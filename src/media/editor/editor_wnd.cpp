// The borderless window around the picture: it sizes itself to the picture, zooms it
// with the wheel, moves when the picture is dragged, and keeps its tool bar under
// the picture.

#include <algorithm>
#include <cmath>

#include "core/api/object_entry.h"
#include "media/api/cx_host_file.h"
#include "media/api/image_editor.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\ImageUploadEditerWnd.xml|SKUploadEditerWnd";
constexpr char16_t kBackground[] = u"Skrib\\ImageUploadEditer\\ImageEditerWndBG.gft";
constexpr char16_t kPanelName[] = u"DrawPanel";
constexpr char16_t kDragCursor[] = u"move";
// Equal to kFrameMin plus kBorder, 400 + 99, so the first window fits the smallest frame.
constexpr LONG kInitialSize = 499;
constexpr LONG kFrameMin = 400;
// The window is this much larger than the frame that holds the picture.
constexpr LONG kBorder = 99;
constexpr LONG kFirstPanelSize = 100;
// Zoom steps that would make either side smaller than this are not applied to the picture.
constexpr LONG kSmallestShown = 120;
constexpr LONG kBarWidth = 260, kBarHeight = 26, kBarGap = 12;
constexpr LONG kBarRoomBelow = kBarGap + kBarHeight;
// With kZoomStepMs between the steps, one zoom takes about 30 * 10 = 300 ms.
constexpr double kZoomSteps = 30.0;
constexpr DWORD kZoomStepMs = 10;
constexpr DWORD kZoomTimer = 1;
constexpr LONG kWheelStep = 80;
// A wheel turn closer than this to the natural width goes straight to it.
constexpr LONG kSnapGap = 50;

// The cubic ease-out from b by c over d steps.
LONG Ease(double t, double b, double c, double d) {
  // Runs from -1 to 0, so the change is fast at first and slow at the end. From 500 by 80 over 30
  // steps, step 15 gives 500 + 80 * 0.875 = 570 and step 30 gives exactly 580.
  const double x = t / d - 1;
  return static_cast<LONG>(std::ceil(c * (x * x * x + 1) + b));
}

SIZE SizeOf(ILWFrame* frame) {
  // A null frame gives a size of 0 by 0, which the zoom methods take as a reason to stop.
  SIZE s{};
  if (frame) frame->GetSize(&s);
  return s;
}

bool SameElement(IUnknown* a, IUnknown* b) {
  ComPtr<ILWElement> x = QueryAs<ILWElement>(a), y = QueryAs<ILWElement>(b);
  return x && y && x.get() == y.get();
}

}  // namespace

// Keeps three sizes in step: the panel that shows the picture, the frame around it and the window,
// which is kBorder larger than the frame. Wheel and drag act only outside edit mode, because with
// a tool chosen the same pointer moves draw in the panel. Whatever moves or resizes the window
// calls PlaceBar afterwards, since the bar is a window of its own and does not follow by itself.
class CImageUploadEditer final : public lw::CLWWindowImpl<IImageUploadEditer> {
 public:
  using Base = lw::CLWWindowImpl<IImageUploadEditer>;
  static constexpr CLSID kClsid = CLSID_ImageUploadEditer;

  CImageUploadEditer() : screen_w_(GetSystemMetrics(SM_CXSCREEN)), screen_h_(GetSystemMetrics(SM_CYSCREEN)) {}

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"MainFrame", &main_frame_) || !lw::FindChildAs(self, u"SmallClose", &small_close_) ||
        !lw::FindChildAs(self, u"ScaleFrame", &scale_frame_)) {
      return E_FAIL;
    }
    SetBackgroundImage(GetResPathPrefix() + kBackground);
    const RECT work = Util::LW::GetWorkArea(POINT{0, 0});
    // Centres the window in the work area; 1920 by 1040 gives left 710 and top 270. On an area
    // smaller than the window the offset stays 0, so the top left corner remains visible.
    const LONG left = work.left + std::max<LONG>(0, (work.right - work.left - kInitialSize) / 2);
    const LONG top = work.top + std::max<LONG>(0, (work.bottom - work.top - kInitialSize) / 2);
    if (FAILED(inner()->Create(nullptr, RECT{left, top, left + kInitialSize, top + kInitialSize},
                               kWindowBorderless | kWindowTool))) {
      return E_FAIL;
    }
    window_size_ = SIZE{kInitialSize, kInitialSize};
    frame_size_ = SIZE{kFrameMin, kFrameMin};
    scale_frame_->SetSize(kInitialSize, kInitialSize);
    scale_frame_->SetHidden(FALSE);
    // A failure here does not fail the window: panel_ stays null, and the methods that need it
    // test for that.
    CreatePanel();
    SetTopMost(TRUE);
    BringToFront();
    if (bar_) {
      bar_->SetTopMost(TRUE);
      bar_->BringToFront();
    }
    return S_OK;
  }

  HRESULT Destroy() override {
    // The timer goes first, so no zoom step runs on the elements released below.
    zoom_timer_.Erase();
    DetachBar();
    panel_ = nullptr;
    main_frame_ = nullptr;
    scale_frame_ = nullptr;
    small_close_ = nullptr;
    return Base::Destroy();
  }

  HRESULT ShowWindow(int command) override {
    // Placed before the window appears, so the bar does not jump; it is raised afterwards because
    // showing this window can put it on top of the bar.
    if (command != kShowHide) PlaceBar();
    const HRESULT hr = Base::ShowWindow(command);
    if (command != kShowHide && bar_) {
      bar_->SetBarTopMost(TRUE);
      bar_->BringToFront();
    }
    return hr;
  }

  HRESULT SetImagePath(const CMVStringW& path) override {
    if (path.IsEmpty()) return E_FAIL;
    std::vector<BYTE> head;
    DWORD w = 0, h = 0;
    {
      CxHostFile file(path, CxHostFile::kRead);
      // Just the dimensions are taken here; the panel reads and decodes the file itself in
      // LoadImage.
      if (!file.IsOpen() || !file.ReadAll(&head) || !CxImageFindSize(head.data(), head.size(), &w, &h)) {
        return E_FAIL;
      }
    }
    natural_ = shown_ = SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
    // A small picture still gets the smallest frame: 300 by 600 gives a frame of 400 by 600 and a
    // window of 499 by 699.
    frame_size_ = SIZE{std::max<LONG>(natural_.cx, kFrameMin), std::max<LONG>(natural_.cy, kFrameMin)};
    ResizeWindow(SIZE{frame_size_.cx + kBorder, frame_size_.cy + kBorder});
    PlaceBar();
    if (!panel_) return E_FAIL;
    panel_->SetSize(natural_.cx, natural_.cy);
    // Comes after both the window and the panel have their new sizes, since the position is worked
    // out from the two.
    CenterPanel();
    return panel_->LoadImage(path);
  }

  HRESULT SaveImage(const CMVStringW& path) override { return panel_ ? panel_->SaveImage(path) : E_FAIL; }

  HRESULT SetDrawTool(LONG tool) override {
    if (!panel_) return E_FAIL;
    edit_mode_ = tool != ESKDRAWTOOL_NONE;
    // The panel records marks in unscaled picture pixels, so the picture is taken back towards its
    // natural size before drawing.
    if (edit_mode_) ZoomToNatural();
    return panel_->SetDrawTool(tool);
  }

  HRESULT SetPenStyle(BYTE alpha, BYTE red, BYTE green, BYTE blue, DWORD width) override {
    return panel_ ? panel_->SetPenStyle(alpha, red, green, blue, width) : E_FAIL;
  }

  HRESULT ApplyFilter(LONG id) override {
    // Filters are accepted only while a tool is chosen, because preview_ becomes the picture when
    // the panel leaves its filter tool.
    if (!edit_mode_ || !panel_) return E_FAIL;
    return panel_->ApplyFilter(id);
  }

  HRESULT Undo() override { return panel_ ? panel_->Undo() : S_OK; }

  HRESULT SetMenuBar(ISKImageEditerMenuBar* bar) override {
    if (!bar) return E_FAIL;
    // Unhooks the wheel relay from the bar held so far, so that no bar is left calling into this
    // window.
    DetachBar();
    bar_ = bar;
    bar_->SetBarTopMost(TRUE);
    // Wheel turns over the bar zoom the picture too.
    bar_wheel_ = lw::MakeFrameRelay([this](ILWElement*, LWEvent* event, BOOL*, LRESULT*) {
      if (event && event->id == FrameEvent::kWheel && !edit_mode_) WheelZoom(event->x > 0);
      return S_OK;
    });
    if (auto host = QueryAs<ILWListenerHost>(bar_.get())) host->AddListener(bar_wheel_.get());
    return S_OK;
  }

  HRESULT CloseEditer() override {
    zoom_timer_.Erase();
    return CloseWindow(FALSE);
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event) return Base::OnEvent(sender, event, handled, result);
    // Keeps the window alive to the end of the handler, as handling an event may close it.
    ComPtr<CImageUploadEditer> hold(this);
    switch (event->id) {
      case FrameEvent::kLeftDown:
        if (SameElement(sender, main_frame_.get()) || SameElement(sender, panel_.get())) {
          dragging_ = true;
          drag_moved_ = false;
          // Taken in screen coordinates, because positions relative to the window would shift as
          // the window moves under the pointer.
          drag_pointer_ = Util::LW::GetCursorPos();
          GetWindowRect(&drag_window_);
        }
        if (bar_) bar_->SetBarTopMost(TRUE);
        break;
      case FrameEvent::kMouseMove:
        if (!edit_mode_ && dragging_) {
          const POINT now = Util::LW::GetCursorPos();
          // Measured from the press and not from the last event, so no error builds up: a window
          // at 300 with the pointer gone from 500 to 520 moves to 320.
          const LONG left = drag_window_.left + now.x - drag_pointer_.x;
          const LONG top = drag_window_.top + now.y - drag_pointer_.y;
          // The present size is read anew, since a running zoom may have resized the window after
          // the press.
          RECT r{};
          GetWindowRect(&r);
          MoveWindow(RECT{left, top, left + r.right - r.left, top + r.bottom - r.top});
          PlaceBar();
          // The pointer changes on the first real move, so a plain click leaves it alone.
          if (!drag_moved_) ShowDragCursor(true);
          drag_moved_ = true;
        }
        break;
      case FrameEvent::kLeftUp:
        if (drag_moved_) ShowDragCursor(false);
        dragging_ = drag_moved_ = false;
        break;
      case FrameEvent::kWheel:
        if (!edit_mode_) WheelZoom(event->x > 0);
        break;
      case FrameEvent::kKeyDown:
        // Escape leaves without changes, as the bar's Exit does (the bar's own window takes it the same way).
        if (event->x == kVkEscape && bar_) {
          if (handled) *handled = TRUE;
          // Holds the bar through Exit, since closing can reach DetachBar and clear bar_
          // meanwhile.
          ComPtr<ISKImageEditerMenuBar> bar = bar_;
          bar->Exit();
          return S_OK;
        }
        break;
      case FrameEvent::kClick:
        // The hint under the picture goes for good once closed.
        if (SameElement(sender, small_close_.get()) && scale_frame_) scale_frame_->SetHidden(TRUE);
        break;
      default:
        break;
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  void CreatePanel() {
    ComPtr<ISKImageDrawPanel> panel = Util::LW::Create<ISKImageDrawPanel>(CLSID_SKImageDrawPanel);
    if (!panel || FAILED(panel->OnCreate(main_frame_.get(), nullptr))) {
      // A panel that was made but could not be created is torn down here and never stored in
      // panel_.
      if (panel) panel->Destroy();
      return;
    }
    panel_ = panel;
    panel_->SetName(kPanelName);
    panel_->SetSize(kFirstPanelSize, kFirstPanelSize);
    CenterPanel();
    panel_->SetOwnerFrame(main_frame_.get());
    panel_->SetHidden(FALSE);
  }

  // The picture and its frame show the move pointer while they carry the window.
  void ShowDragCursor(bool on) {
    for (ILWFrame* frame : {static_cast<ILWFrame*>(main_frame_.get()), static_cast<ILWFrame*>(panel_.get())}) {
      if (frame) frame->SetCursor(on ? kDragCursor : u"");
    }
  }

  void DetachBar() {
    // The listener is removed while bar_ still points to the bar that holds it. The relay is then
    // reset because its function carries a plain pointer to this window.
    if (bar_wheel_) {
      if (auto host = QueryAs<ILWListenerHost>(bar_.get())) host->RemoveListener(bar_wheel_.get());
      lw::ResetRelay(bar_wheel_.get());
      bar_wheel_ = nullptr;
    }
    bar_ = nullptr;
  }

  // Keeps the top left corner, so the window grows and shrinks to the right and downwards.
  void ResizeWindow(SIZE size) {
    RECT r{};
    GetWindowRect(&r);
    window_size_ = size;
    MoveWindow(RECT{r.left, r.top, r.left + size.cx, r.top + size.cy});
  }

  void CenterPanel() {
    if (!panel_ || !main_frame_) return;
    const SIZE frame = SizeOf(main_frame_.get()), panel = SizeOf(panel_.get());
    // A panel larger than its frame gets a negative offset and is cut equally on both sides: frame
    // 400 and panel 500 give -50.
    panel_->MoveTo((frame.cx - panel.cx) / 2, (frame.cy - panel.cy) / 2);
  }

  // The bar sits 12 pixels under the picture's frame, right-aligned with it, and never below the screen.
  void PlaceBar() {
    if (!bar_ || !main_frame_) return;
    RECT frame{};
    main_frame_->GetRect(&frame);
    const LONG x = std::min<LONG>(frame.right, screen_w_) - kBarWidth;
    LONG y = frame.bottom + kBarGap;
    // On a screen 1080 high, a frame bottom of 1041 puts the bar at 1053; from 1042 on, 38 more
    // would reach the edge, and the bar is held at 1054.
    if (frame.bottom + kBarRoomBelow >= screen_h_) y = screen_h_ - kBarHeight;
    bar_->MoveWindow(RECT{x, y, x + kBarWidth, y + kBarHeight});
  }

  HRESULT ZoomToNatural() {
    zoom_t_ = 0;
    const SIZE frame = SizeOf(main_frame_.get());
    if (frame.cx <= 0 || frame.cy <= 0) return E_FAIL;
    // Both sides must lie on the same side of the natural size; otherwise, as when the picture is
    // already there, no zoom is started.
    if (shown_.cx < natural_.cx && shown_.cy < natural_.cy) {
      growing_ = true;
    } else if (shown_.cx > natural_.cx && shown_.cy > natural_.cy) {
      growing_ = false;
    } else {
      return S_OK;
    }
    change_w_ = natural_.cx - shown_.cx;
    change_h_ = natural_.cy - shown_.cy;
    const SIZE panel = SizeOf(panel_.get());
    start_w_ = panel.cx;
    start_h_ = panel.cy;
    ZoomStep();
    return S_OK;
  }

  HRESULT WheelZoom(bool larger) {
    zoom_t_ = 0;
    growing_ = larger;
    const SIZE frame = SizeOf(main_frame_.get());
    if (frame.cx <= 0 || frame.cy <= 0) return E_FAIL;
    // A wheel turn during a running zoom starts from the size the panel has reached, not from the
    // one it was heading for.
    const SIZE start = SizeOf(panel_.get());
    // Also covers a missing panel, and protects the division by the width below.
    if (start.cx <= 0) return E_FAIL;
    start_w_ = start.cx;
    start_h_ = start.cy;
    LONG step = 0;
    if (larger) {
      // With a natural width of 800, a panel at 760 is 40 away and goes straight to 800, while one
      // at 740 is 60 away and takes the full step to 820.
      const bool snap = shown_.cx < natural_.cx && shown_.cy < natural_.cy && natural_.cx - start.cx < kSnapGap;
      step = snap ? 0 : kWheelStep;
    } else {
      const bool snap = shown_.cx > natural_.cx && shown_.cy > natural_.cy && start.cx - natural_.cx < kSnapGap;
      step = snap ? 0 : -kWheelStep;
    }
    // A step of 0 marks the snap, and the change then leads exactly to the natural size.
    if (step == 0) {
      change_w_ = natural_.cx - shown_.cx;
      change_h_ = natural_.cy - shown_.cy;
    } else {
      change_w_ = step;
      // The height changes in proportion to the width: 400 by 300 with a step of 80 grows by 60 to
      // 480 by 360.
      change_h_ = static_cast<LONG>(static_cast<double>(step) * start.cy / start.cx);
    }
    ZoomStep();
    return S_OK;
  }

  void ZoomStep() {
    // The last tick finds the count used up and sets no further timeout, which ends the zoom.
    if (zoom_t_ >= kZoomSteps) return;
    zoom_t_ += 1.0;
    const LONG w = Ease(zoom_t_, start_w_, change_w_, kZoomSteps);
    const LONG h = Ease(zoom_t_, start_h_, change_h_, kZoomSteps);
    // Both sides are tested together, so the panel never takes one new side without the other;
    // below the limit it keeps its last size.
    if (w >= kSmallestShown && h >= kSmallestShown && panel_) {
      shown_ = SIZE{w, h};
      panel_->SetSize(w, h);
    }
    // The width test takes 400 itself, the height test does not.
    if (w >= kFrameMin || h > kFrameMin) {
      if (growing_) {
        RECT r{};
        GetWindowRect(&r);
        const SIZE frame = SizeOf(main_frame_.get()), panel = SizeOf(panel_.get());
        // While growing, the window widens only once the picture fills the frame. In a frame of
        // 600, a panel of 480 leaves the width alone and one of 640 makes it 739.
        const LONG width = frame.cx > panel.cx ? r.right - r.left : w + kBorder;
        const LONG height = frame.cy > panel.cy ? r.bottom - r.top : h + kBorder;
        ResizeWindow(SIZE{width, height});
      } else {
        // While shrinking, the window follows the picture down to the smallest frame: 380 by 450
        // gives a frame of 400 by 450.
        frame_size_ = SIZE{std::max<LONG>(w, kFrameMin), std::max<LONG>(h, kFrameMin)};
        ResizeWindow(SIZE{frame_size_.cx + kBorder, frame_size_.cy + kBorder});
      }
    }
    // Centred after the resize, because the frame's size may just have changed; the bar then
    // follows the frame.
    CenterPanel();
    PlaceBar();
    zoom_timer_.SetTimeout(kZoomStepMs, kZoomTimer);
  }

  ComPtr<ISKImageDrawPanel> panel_;
  ComPtr<ILWFrame> main_frame_, scale_frame_;
  ComPtr<ILWButton> small_close_;
  // The function holds a plain pointer to this window, so Destroy and CloseEditer erase the timer
  // before anything else.
  MVTimer::CallbackSink zoom_timer_{[this](DWORD) { ZoomStep(); }};
  // Starting at the full count means that no zoom is running.
  double zoom_t_ = kZoomSteps;
  double start_w_ = 0, start_h_ = 0, change_w_ = 0, change_h_ = 0;
  bool growing_ = false;
  bool edit_mode_ = false;
  LONG screen_w_, screen_h_;
  // natural_ is the picture's own size and stays fixed until the next picture; shown_ is the last
  // size a zoom step gave the panel.
  SIZE window_size_{}, shown_{}, frame_size_{}, natural_{};
  bool dragging_ = false, drag_moved_ = false;
  // The pointer and window position at the press; they hold good only while dragging_ is set.
  POINT drag_pointer_{};
  RECT drag_window_{};
  ComPtr<ISKImageEditerMenuBar> bar_;
  ComPtr<ILWFrameListener> bar_wheel_;
};

SKRIB_OBJECT_ENTRY(CImageUploadEditer);
SKRIB_LW_CLASS(CImageUploadEditer, u"ImageUploadEditer");
