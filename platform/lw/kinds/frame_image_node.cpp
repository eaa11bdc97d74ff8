// The picture made of frames: plays its frames once and rests on the last.

#include <QPainter>
#include <vector>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/text.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/values.h"
#include "platform/lw/rich/registrar.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/taskline/mv_timer.h"

namespace lw {

namespace {

// Steps an index through a vector of loaded images on a timer and paints the image at that index.
// AddImage fills the vector, OnCreate arms the timer, and OnTimer advances the index until it
// reaches the end and then removes the timer. Measuring looks at the first frame alone, so playing
// never changes the layout. A click goes first to the callback, along with the record given at
// creation, and then out as a control event.
constexpr DWORD kFrameMs = 100;
constexpr DWORD kFrameTimer = 1;

class FrameImageNode final : public Kind<ILWFrameImage>, public IMVTimerCallback {
 public:
  ~FrameImageNode() override { MVTimer::EraseTimerCallback(this, 0); }

  // Both bases declare the IUnknown methods, so these forwards send calls through either one to
  // the same identity and reference count.
  HRESULT QueryInterface(REFIID iid, void** out) override { return Kind::QueryInterface(iid, out); }
  ULONG AddRef() override { return Kind::AddRef(); }
  ULONG Release() override { return Kind::Release(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    record_ = init;
    const HRESULT hr = Node::OnCreate(parent, init);
    // A single frame has nothing to advance to, so the timer needs at least two frames at
    // creation.
    if (SUCCEEDED(hr) && frames_.size() > 1) MVTimer::SetInterval(kFrameMs, this, kFrameTimer);
    return hr;
  }
  HRESULT Destroy() override {
    MVTimer::EraseTimerCallback(this, 0);
    callback_.Reset();
    return Node::Destroy();
  }

  HRESULT AddImage(std::u16string_view image) override {
    Frame frame{std::u16string(image), {}};
    const bool found = LoadSkinImage(&frame.image, ToQ(image));
    // The frame is kept even when its image fails to load: it still counts, takes its turn in time
    // and paints nothing.
    frames_.push_back(std::move(frame));
    // MeasureContent reads the first frame only, so later frames cannot change the size.
    if (frames_.size() == 1) ContentChanged();
    if (found) return S_OK;
    Util::LW::Log(2, u"image not found: " + std::u16string(image));
    return kErrImageMissing;
  }
  HRESULT SetClickCallback(ILWFrameImageClick* callback) override {
    callback_ = callback;
    return S_OK;
  }
  HRESULT GetFrameCount(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<DWORD>(frames_.size());
    return S_OK;
  }
  HRESULT GetShownFrame(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<DWORD>(shown_);
    return S_OK;
  }
  HRESULT GetFrameImage(DWORD index, std::u16string* out) override {
    if (!out) return E_POINTER;
    if (index >= frames_.size()) return E_INVALIDARG;
    *out = frames_[index].ref;
    return S_OK;
  }

  HRESULT OnTimer(DWORD) override {
    if (shown_ + 1 < frames_.size()) {
      ++shown_;
      Repaint();
    }
    // With three frames the first tick shows index 1, the second shows index 2 and stops the timer
    // in that same call.
    if (shown_ + 1 >= frames_.size()) MVTimer::EraseTimerCallback(this, kFrameTimer);
    return S_OK;
  }

 protected:
  SIZE MeasureContent(LONG, LONG) override {
    if (frames_.empty() || frames_.front().image.IsNull()) return SIZE{0, 0};
    const QSize s = frames_.front().image.Size();
    return SIZE{s.width(), s.height()};
  }
  void PaintContent(QPainter& p, const QRect& r) override {
    if (shown_ >= frames_.size() || frames_[shown_].image.IsNull()) return;
    const skin::SkinImage& image = frames_[shown_].image;
    const QRect area = r.marginsRemoved(padding_);
    const QSize s = image.Size();
    // Centres the image unscaled: 40 pixels wide in an area of 100, it starts 30 from the left.
    image.Draw(&p,
               QRectF(area.left() + (area.width() - s.width()) / 2.0, area.top() + (area.height() - s.height()) / 2.0,
                      s.width(), s.height()),
               1.0);
  }
  void DefaultEvent(LWEvent* e, BOOL*, LRESULT*) override {
    if (e->id != FrameEvent::kClick || !EnabledInTree()) return;
    // The callback may drop the last outside reference or call Destroy, which resets callback_;
    // this hold and the local copy below keep both objects alive through the call.
    ComPtr<IUnknown> hold(Outer());
    if (ComPtr<ILWFrameImageClick> callback = callback_)
      callback->OnFrameImageClick(QueryAs<ILWElement>(Outer()).get(), 0, record_.get());
    if (!destroyed()) Raise(ControlEvent::kClick);
  }
  bool QueryExtra(REFIID iid, void** out) override {
    if (iid == IMVTimerCallback::kIid) {
      *out = static_cast<IMVTimerCallback*>(this);
      return true;
    }
    return Kind::QueryExtra(iid, out);
  }

 private:
  struct Frame {
    std::u16string ref;
    skin::SkinImage image;
  };
  std::vector<Frame> frames_;
  size_t shown_ = 0;
  ComPtr<ILWFrameImageClick> callback_;
  ComPtr<IMVData> record_;
};

const KindRegistrar kRegistrar{ILWFrameImage::kIid, u"frameimage",
                               [] { return ComPtr<IUnknown>(com::Make<FrameImageNode>()->SelfIdentity()); }};

}  // namespace
}  // namespace lw
