// The canvas of an element that draws itself: the window's painter, moved to the
// element and clipped to it, for as long as the window paints.

#include <QPainter>

#include "platform/lw/graphics/paintable.h"

namespace lw {
namespace {

class PaintCanvas final : public CanvasBase {
 public:
  PaintCanvas(QPainter* painter, const QRect& rect) : painter_(painter), rect_(rect) {}
  void End() { painter_ = nullptr; }

  // Its size is the element's; it is not made or cleared like an off-screen one.
  HRESULT Create(LONG, LONG) override { return E_UNEXPECTED; }
  HRESULT GetSize(SIZE* out) override {
    if (!out) return E_POINTER;
    *out = SIZE{rect_.width(), rect_.height()};
    return S_OK;
  }
  HRESULT Clear(COLORREF argb) override {
    return Paint([&](QPainter& p) { p.fillRect(QRect(QPoint(0, 0), rect_.size()), FromArgbColor(argb)); });
  }
  // What is drawn goes straight to the window: there is no surface to filter or keep.
  HRESULT Filter(DWORD, LONG) override { return E_NOTIMPL; }
  HRESULT ToTexture(ILWImage** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  bool WithPainter(const std::function<void(QPainter&)>& draw) override {
    if (!painter_) return false;
    painter_->save();
    painter_->translate(rect_.topLeft());
    painter_->setClipRect(QRect(QPoint(0, 0), rect_.size()), Qt::IntersectClip);
    draw(*painter_);
    painter_->restore();
    return true;
  }

 private:
  static QColor FromArgbColor(COLORREF argb) { return QColor::fromRgba(static_cast<QRgb>(argb)); }

  QPainter* painter_;
  QRect rect_;
};

}  // namespace

ComPtr<ILWCanvas> MakePaintCanvas(QPainter* painter, const QRect& rect) {
  return ComPtr<ILWCanvas>(static_cast<ILWCanvas*>(com::Make<PaintCanvas>(painter, rect).get()));
}

void EndPaintCanvas(ILWCanvas* canvas) {
  if (auto* c = dynamic_cast<PaintCanvas*>(canvas)) c->End();
}

}  // namespace lw
