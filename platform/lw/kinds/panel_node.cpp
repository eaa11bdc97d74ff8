// Panels that stack, wrap and sort their children, and the scroll view with its bar.

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/kinds.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"
#include "platform/taskline/callback_sink.h"

namespace lw {

class ScrollViewNode;

namespace {

constexpr LONG kBarWidth = 8;
constexpr LONG kWheelStep = 48;  // pixels a notch
constexpr int kWheelNotch = 120;
constexpr LONG kMinThumb = 20;

ScrollViewNode* ScrollViewAbove(Node* n);

class PanelNode final : public Kind<ILWPanel>, public ILWSortContainer, public ILWContainer {
 public:
  PanelNode() { flow_ = kFlowColumn; }

  HRESULT QueryInterface(REFIID iid, void** out) override { return Kind::QueryInterface(iid, out); }
  ULONG AddRef() override { return Kind::AddRef(); }
  ULONG Release() override { return Kind::Release(); }

  HRESULT SetFlow(DWORD flow) override {
    if (flow > kFlowWrap) return E_INVALIDARG;
    flow_ = flow;
    ContentChanged();
    return S_OK;
  }
  HRESULT GetFlow(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = flow_;
    return S_OK;
  }
  HRESULT SetSpacing(LONG spacing) override {
    spacing_ = spacing;
    ContentChanged();
    return S_OK;
  }
  HRESULT EnsureVisible(ILWElement* child) override;

  HRESULT SetCompareSink(ILWCompareSink* sink) override {
    sink_ = sink;
    sorted_ = true;
    return S_OK;
  }
  HRESULT SortItems() override {
    sort_pending_ = false;
    Sort();
    ContentChanged();
    return S_OK;
  }
  HRESULT UpdateContainer() override {
    ContentChanged();
    return S_OK;
  }

  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    bool b = false;
    if (key == u"sort") {
      if (!ParseBool(v, &b)) return E_INVALIDARG;
      sorted_ = b;
      return S_OK;
    }
    return Node::ApplyAttribute(key, v);
  }

 protected:
  bool QueryExtra(REFIID iid, void** out) override {
    if (iid == ILWSortContainer::kIid) {
      *out = static_cast<ILWSortContainer*>(this);
      return true;
    }
    if (iid == ILWContainer::kIid) {
      *out = static_cast<ILWContainer*>(this);
      return true;
    }
    return Kind<ILWPanel>::QueryExtra(iid, out);
  }
  void ChildrenChanged() override {
    if (!sorted_ || sorting_) return;
    // Inside its own bracket the panel sorts once, when the bracket closes.
    if (InOwnUpdate()) {
      sort_pending_ = true;
      return;
    }
    Sort();
    InvalidateLayout();
  }
  void UpdateEnded() override {
    if (!sort_pending_) return;
    sort_pending_ = false;
    Sort();
    InvalidateLayout();
  }

 private:
  void Sort() {
    auto& kids = mutable_children();
    if (kids.size() < 2) return;
    sorting_ = true;
    std::vector<ComPtr<IUnknown>> holds;
    holds.reserve(kids.size());
    for (Node* k : kids) holds.emplace_back(k->Outer());
    ComPtr<ILWCompareSink> sink = sink_;
    std::vector<Node*> order = kids;
    if (sink) {
      std::stable_sort(order.begin(), order.end(), [&](Node* a, Node* b) {
        BOOL first = FALSE;
        sink->Compare(a->OuterElement().get(), b->OuterElement().get(), &first);
        return first != FALSE;
      });
    } else {
      std::stable_sort(order.begin(), order.end(),
                       [](Node* a, Node* b) { return static_cast<UINT>(a->order()) > static_cast<UINT>(b->order()); });
    }
    // The sink may have changed the children meanwhile; keep only those still here.
    if (order.size() == kids.size()) kids = order;
    sorting_ = false;
  }

  ComPtr<ILWCompareSink> sink_;
  bool sorted_ = false;
  bool sorting_ = false;
  bool sort_pending_ = false;
};

class ScrollBarNode final : public Kind<ILWScrollBar> {
 public:
  ScrollBarNode(ScrollViewNode* view, DWORD kind) : view_(view), kind_(kind) {}
  void Detach() { view_ = nullptr; }

  HRESULT GetScrollRange(LONG* min, LONG* max) override;
  HRESULT GetScrollPos(LONG* out) override;
  HRESULT SetScrollPos(LONG pos) override;
  HRESULT GetPageSize(LONG* out) override;
  /// False also while the view does not show the bar (its content fits).
  HRESULT IsVisible(BOOL* out) override;

 protected:
  void PaintContent(QPainter& p, const QRect& r) override;
  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) override;

 private:
  bool vertical() const { return kind_ == kScrollVertical; }
  LONG Pos() const;
  LONG Max() const;
  LONG Content() const;
  void ScrollTo(LONG pos);
  // The thumb's start and length along the bar of `length` pixels.
  std::pair<LONG, LONG> Thumb(LONG length) const;

  ScrollViewNode* view_;
  DWORD kind_;
  LONG drag_from_ = -1, drag_pos_ = 0;
  // The thumb as last drawn: every step of the view moves it, and its smoothed round ends cost far more to
  // draw each time than to copy.
  QImage thumb_;
  QColor thumb_colour_;
};

}  // namespace

class ScrollViewNode final : public Kind<ILWScrollView> {
 public:
  ScrollViewNode() {
    flow_ = kFlowColumn;
    bar_ = com::Make<ScrollBarNode>(this, kScrollVertical);
    hbar_ = com::Make<ScrollBarNode>(this, kScrollHorizontal);
    AdoptPart(bar_.get());
    AdoptPart(hbar_.get());
  }

  // A press on what it shows that takes no focus of its own gives the view the keys, so that its owner's keys
  // (a page's Up and Down) reach it; a press on a button in it leaves them where they were. It is no tab stop.
  bool FocusOnPress() const override { return true; }
  bool FocusFromContentOnly() const override { return true; }

  HRESULT GetScrollBar(DWORD kind, ILWScrollBar** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (kind != kScrollVertical && kind != kScrollHorizontal) return E_INVALIDARG;
    ScrollBarNode* bar = kind == kScrollVertical ? bar_.get() : hbar_.get();
    return bar->QueryInterface(ILWScrollBar::kIid, reinterpret_cast<void**>(out));
  }
  HRESULT SetScrollPos(LONG x, LONG y) override {
    EndKeep();
    return MoveTo(x, y, false);
  }
  HRESULT GetScrollPos(POINT* out) override {
    if (!out) return E_POINTER;
    *out = POINT{xpos_, pos_};
    return S_OK;
  }
  /// Positive steps go towards the top and the left.
  HRESULT ScrollBy(LONG dx, LONG dy) override { return SetScrollPos(xpos_ - dx, pos_ - dy); }
  HRESULT GetContentSize(SIZE* out) override {
    if (!out) return E_POINTER;
    *out = SIZE{ContentWidth(), content_h_};
    return S_OK;
  }
  HRESULT GetViewSize(SIZE* out) override {
    if (!out) return E_POINTER;
    *out = SIZE{ViewWidth(), ViewHeight()};
    return S_OK;
  }
  HRESULT ScrollIntoView(ILWElement* element) override {
    Node* n = Node::From(element);
    QPoint at;
    if (!ContentOrigin(n, &at)) return E_INVALIDARG;
    const LONG x = at.x(), y = at.y();
    const LONG w = n->rect().width(), h = n->rect().height();
    LONG to_x = xpos_, to_y = pos_;
    if (y < pos_) {
      to_y = y;
    } else if (y + h > pos_ + ViewHeight()) {
      to_y = y + h - ViewHeight();
    }
    if (allow_hbar_) {
      if (x < xpos_) {
        to_x = x;
      } else if (x + w > xpos_ + ViewWidth()) {
        to_x = x + w - ViewWidth();
      }
    }
    return SetScrollPos(to_x, to_y);
  }
  HRESULT ShowScrollBar(DWORD kind, BOOL show) override {
    if (kind == kScrollVertical) {
      allow_bar_ = show;
    } else if (kind == kScrollHorizontal) {
      allow_hbar_ = show;
      if (!show) xpos_ = 0;
    } else {
      return E_INVALIDARG;
    }
    ContentChanged();
    return S_OK;
  }
  HRESULT KeepInPlace(ILWElement* element) override {
    EndKeep();
    if (!element) return S_OK;
    QPoint at;
    if (!ContentOrigin(Node::From(element), &at)) return E_INVALIDARG;
    kept_ = ComPtr<ILWElement>(element);
    kept_at_ = at.y() - pos_;
    // A change that gave the view no layout leaves no keep behind once the loop turns.
    keep_end_.Post(0);
    return S_OK;
  }
  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    bool b = false;
    if (key == u"vscroll") return ParseBool(v, &b) ? ShowScrollBar(kScrollVertical, b) : E_INVALIDARG;
    if (key == u"hscroll") return ParseBool(v, &b) ? ShowScrollBar(kScrollHorizontal, b) : E_INVALIDARG;
    return Node::ApplyAttribute(key, v);
  }

  LONG pos() const { return pos_; }
  LONG xpos() const { return xpos_; }
  LONG MaxPos() const { return std::max<LONG>(0, content_h_ - ViewHeight()); }
  LONG MaxXPos() const { return allow_hbar_ ? std::max<LONG>(0, content_w_ - ViewWidth()) : 0; }
  LONG content_height() const { return content_h_; }
  bool bar_shown(bool vertical) const { return vertical ? bar_shown_ : hbar_shown_; }
  LONG ContentWidth() const { return std::max(ViewWidth(), allow_hbar_ ? content_w_ : 0); }
  LONG ViewWidth() const { return std::max<LONG>(0, rect().width() - (bar_shown_ ? kBarWidth : 0)); }
  LONG ViewHeight() const { return std::max<LONG>(0, rect().height() - (hbar_shown_ ? kBarWidth : 0)); }

  bool UnboundedContent() const override { return true; }
  QPoint ContentOffset() const override { return QPoint(-xpos_, -pos_); }
  QRect ClientArea() const override { return QRect(0, 0, ContentWidth(), ViewHeight()); }

  void LayoutChildren() override {
    // Each bar takes room only while the content overflows along it; lay out
    // again while that changes (one bar's room can make the other one needed).
    const bool bar_was = bar_shown_, hbar_was = hbar_shown_;
    for (int pass = 0; pass < 3; ++pass) {
      const bool before = bar_shown_, hbefore = hbar_shown_;
      if (allow_hbar_) {
        // The content is as wide as its widest child wants, the view at least.
        const SIZE want = MeasureChildren(-1, -1);
        content_w_ = want.cx + padding_.left() + padding_.right();
      } else {
        content_w_ = 0;
      }
      hbar_shown_ = allow_hbar_ && content_w_ > ViewWidth();
      Node::LayoutChildren();
      if (children().empty()) content_h_ = 0;
      bar_shown_ = allow_bar_ && content_h_ > ViewHeight();
      hbar_shown_ = allow_hbar_ && content_w_ > ViewWidth();
      if (bar_shown_ == before && hbar_shown_ == hbefore) break;
    }
    LONG wanted = pos_;
    QPoint kept;
    const ComPtr<ILWElement> keep = std::move(kept_);
    if (keep) EndKeep();
    if (Node* n = keep ? Node::From(keep.get()) : nullptr; n && !n->destroyed() && ContentOrigin(n, &kept))
      wanted = kept.y() - kept_at_;
    const LONG cx = std::clamp<LONG>(xpos_, 0, MaxXPos()), cy = std::clamp<LONG>(wanted, 0, MaxPos());
    // What was laid out has its new places already: the view is painted anew, not moved by pixels.
    if (cx != xpos_ || cy != pos_) MoveTo(cx, cy, true);
    bar_->SetGeometry(QRect(rect().width() - kBarWidth, 0, kBarWidth, ViewHeight()));
    hbar_->SetGeometry(QRect(0, rect().height() - kBarWidth, ViewWidth(), kBarWidth));
    // Controls placed on a bar (a reading mark) are laid out like any child.
    bar_->LayoutChildren();
    hbar_->LayoutChildren();
    // A bar that comes or goes moves the edge of everything in the view, and where a bar stood
    // nothing of the content may paint again: the view paints itself anew.
    if (bar_shown_ != bar_was || hbar_shown_ != hbar_was) Repaint();
  }
  void LaidOutContent(SIZE content) override { content_h_ = content.cy + padding_.top() + padding_.bottom(); }

  Node* HitTestNode(const QPoint& p) override {
    if (hidden() || !QRect(QPoint(0, 0), rect().size()).contains(p)) return nullptr;
    if (bar_shown_ && bar_->rect().contains(p)) return bar_->HitTestNode(p - bar_->rect().topLeft());
    if (hbar_shown_ && hbar_->rect().contains(p)) return hbar_->HitTestNode(p - hbar_->rect().topLeft());
    return Node::HitTestNode(p);
  }

 protected:
  ~ScrollViewNode() override {
    keep_end_.Reset();
    bar_->Detach();
    hbar_->Detach();
    ReleasePart(bar_.get());
    ReleasePart(hbar_.get());
  }
  void OnDestroying() override {
    // Controls on the bars go with the view.
    for (ScrollBarNode* bar : {bar_.get(), hbar_.get()}) {
      std::vector<ComPtr<ILWElement>> kids;
      for (Node* c : bar->children()) kids.push_back(c->OuterElement());
      for (auto& k : kids) k->Destroy();
    }
  }
  void PaintOverlay(QPainter& p, const QRect& r, const QRect& clip) override {
    if (bar_shown_) bar_->PaintTree(p, clip, r.topLeft() + bar_->rect().topLeft());
    if (hbar_shown_) hbar_->PaintTree(p, clip, r.topLeft() + hbar_->rect().topLeft());
  }
  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT* result) override { Wheel(e, handled); }
  void DefaultChildEvent(Node*, LWEvent* e, BOOL* handled, LRESULT*) override { Wheel(e, handled); }

 private:
  HRESULT MoveTo(LONG x, LONG y, bool repaint_all) {
    LONG xpos = std::clamp<LONG>(x, 0, MaxXPos());
    LONG pos = std::clamp<LONG>(y, 0, MaxPos());
    if (pos == pos_ && xpos == xpos_) return S_OK;
    const bool moved_x = xpos != xpos_, moved_y = pos != pos_;
    const int dx = static_cast<int>(xpos_ - xpos), dy = static_cast<int>(pos_ - pos);
    pos_ = pos;
    xpos_ = xpos;
    ComPtr<IUnknown> hold(Outer());
    if (repaint_all) {
      Repaint();
    } else {
      MoveContent(dx, dy);
    }
    LWEvent e;
    e.id = FrameEvent::kPositionChanged;
    e.x = -xpos_;
    e.y = -pos_;
    QueueEvent(e);
    if (moved_y) {
      bar_->Raise(ControlEvent::kScrollMoved);
      if (pos_ == MaxPos() && pos_ > 0 && !destroyed()) bar_->Raise(ControlEvent::kScrollAtEnd);
    }
    if (moved_x && !destroyed()) {
      hbar_->Raise(ControlEvent::kScrollMoved);
      if (xpos_ == MaxXPos() && xpos_ > 0 && !destroyed()) hbar_->Raise(ControlEvent::kScrollAtEnd);
    }
    return S_OK;
  }

  // Where `n`, a descendant, stands in the content; false for another element or the view itself.
  bool ContentOrigin(Node* n, QPoint* at) const {
    QPoint sum;
    const Node* walk = n;
    for (; walk && walk != this; walk = walk->parent()) sum += walk->rect().topLeft();
    if (!walk || n == this) return false;
    *at = sum;
    return true;
  }

  void EndKeep() {
    kept_.Reset();
    keep_end_.ErasePosted();
  }

  void Wheel(LWEvent* e, BOOL* handled) {
    if (e->id != FrameEvent::kWheel) return;
    // With Shift the wheel moves sideways.
    const bool sideways = (e->modifiers & kModShift) && MaxXPos() > 0;
    if (sideways) {
      const LONG before = xpos_;
      ScrollBy(e->x * kWheelStep / kWheelNotch, 0);
      if (xpos_ != before) *handled = TRUE;
      return;
    }
    if (MaxPos() == 0) return;
    LONG before = pos_;
    ScrollBy(0, e->x * kWheelStep / kWheelNotch);
    // The outer view gets the wheel when this one is at its end.
    if (pos_ != before) *handled = TRUE;
  }

  // A step moves what shows by its pixels and paints only what came into view (and the
  // bars); where that cannot be done, all of the view is painted again.
  void MoveContent(int dx, int dy) {
    WindowNode* w = Window();
    if (!w || !Visible()) return;
    const QRect view = ClipToAncestors(QRect(WindowOrigin(), QSize(ViewWidth(), ViewHeight())));
    if (view.isEmpty()) return;
    const bool small = std::abs(dx) < view.width() && std::abs(dy) < view.height();
    if (!small || !MovablePixels() || !w->ScrollRect(view, dx, dy)) {
      Repaint();
      return;
    }
    RepaintCovering(view, dx, dy);
    if (bar_shown_) bar_->Repaint();
    if (hbar_shown_) hbar_->Repaint();
  }

  ComPtr<ScrollBarNode> bar_, hbar_;
  LONG pos_ = 0, xpos_ = 0;
  LONG content_h_ = 0, content_w_ = 0;
  bool allow_bar_ = true, allow_hbar_ = false;
  bool bar_shown_ = false, hbar_shown_ = false;
  // The element kept in place, how far below the view's top it stood, and the work that ends the keep.
  ComPtr<ILWElement> kept_;
  LONG kept_at_ = 0;
  MVTimer::CallbackSink keep_end_{[](DWORD) {}, [this](DWORD) { kept_.Reset(); }};
};

namespace {

ScrollViewNode* ScrollViewAbove(Node* n) {
  for (Node* a = n ? n->parent() : nullptr; a; a = a->parent()) {
    if (auto* v = dynamic_cast<ScrollViewNode*>(a)) return v;
  }
  return nullptr;
}

HRESULT PanelNode::EnsureVisible(ILWElement* child) {
  Node* n = Node::From(child);
  ScrollViewNode* view = ScrollViewAbove(n);
  if (!view) return S_FALSE;
  return view->ScrollIntoView(child);
}

LONG ScrollBarNode::Pos() const { return !view_ ? 0 : vertical() ? view_->pos() : view_->xpos(); }
LONG ScrollBarNode::Max() const { return !view_ ? 0 : vertical() ? view_->MaxPos() : view_->MaxXPos(); }
LONG ScrollBarNode::Content() const {
  return !view_ ? 0 : vertical() ? view_->content_height() : view_->ContentWidth();
}
void ScrollBarNode::ScrollTo(LONG pos) {
  if (!view_) return;
  if (vertical()) {
    view_->SetScrollPos(view_->xpos(), pos);
  } else {
    view_->SetScrollPos(pos, view_->pos());
  }
}

HRESULT ScrollBarNode::GetScrollRange(LONG* min, LONG* max) {
  if (!min || !max) return E_POINTER;
  *min = 0;
  *max = Max();
  return S_OK;
}
HRESULT ScrollBarNode::GetScrollPos(LONG* out) {
  if (!out) return E_POINTER;
  *out = Pos();
  return S_OK;
}
HRESULT ScrollBarNode::SetScrollPos(LONG pos) {
  if (!view_) return E_FAIL;
  ScrollTo(pos);
  return S_OK;
}
HRESULT ScrollBarNode::IsVisible(BOOL* out) {
  if (!out) return E_POINTER;
  *out = view_ && view_->bar_shown(vertical()) && Visible();
  return S_OK;
}
HRESULT ScrollBarNode::GetPageSize(LONG* out) {
  if (!out) return E_POINTER;
  *out = !view_ ? 0 : vertical() ? view_->ViewHeight() : view_->ViewWidth();
  return S_OK;
}

std::pair<LONG, LONG> ScrollBarNode::Thumb(LONG length) const {
  const LONG content = Content();
  if (!view_ || content <= 0 || length <= 0) return {0, 0};
  const LONG size = std::min(length, std::max<LONG>(kMinThumb, length * length / std::max<LONG>(1, content)));
  const LONG range = std::max<LONG>(1, Max());
  return {(length - size) * Pos() / range, size};
}

void ScrollBarNode::PaintContent(QPainter& p, const QRect& r) {
  const auto [start, size] = Thumb(vertical() ? r.height() : r.width());
  if (size <= 0) return;
  const QRect t = vertical() ? QRect(r.left() + 2, r.top() + start, r.width() - 4, size)
                             : QRect(r.left() + start, r.top() + 2, size, r.height() - 4);
  const QColor c = skin::Theme::Get().Color(QStringLiteral("@lineStrong"), QColor(0xCB, 0xD0, 0xD7));
  const qreal round = std::min(t.width(), t.height()) / 2.0;
  const qreal ratio = p.device() ? p.device()->devicePixelRatio() : 1.0;
  const auto draw = [&](QPainter& on, const QRect& at) {
    on.setRenderHint(QPainter::Antialiasing);
    on.setPen(Qt::NoPen);
    on.setBrush(c);
    on.drawRoundedRect(at, round, round);
  };
  if (p.worldTransform().type() > QTransform::TxTranslate) return draw(p, t);
  if (thumb_.deviceIndependentSize() != QSizeF(t.size()) || thumb_.devicePixelRatio() != ratio || thumb_colour_ != c) {
    thumb_ = QImage(t.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    thumb_.setDevicePixelRatio(ratio);
    thumb_.fill(Qt::transparent);
    thumb_colour_ = c;
    QPainter on(&thumb_);
    draw(on, QRect(QPoint(0, 0), t.size()));
  }
  p.drawImage(t.topLeft(), thumb_);
}

void ScrollBarNode::DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) {
  if (!view_) return;
  const LONG length = vertical() ? rect().height() : rect().width();
  const LONG at = vertical() ? e->y : e->x;
  if (e->id == FrameEvent::kLeftDown) {
    const auto [start, size] = Thumb(length);
    if (at >= start && at < start + size) {
      drag_from_ = at;
      drag_pos_ = Pos();
    } else {
      // A press beside the thumb moves a page towards it.
      ScrollTo(Pos() + (at < start ? -length : length));
    }
    *handled = TRUE;
  } else if (e->id == FrameEvent::kMouseMove && drag_from_ >= 0) {
    const LONG track = std::max<LONG>(1, length - Thumb(length).second);
    ScrollTo(drag_pos_ + (at - drag_from_) * Max() / track);
    *handled = TRUE;
  } else if (e->id == FrameEvent::kLeftUp) {
    drag_from_ = -1;
  }
}

}  // namespace

ComPtr<IUnknown> MakePanel() { return ComPtr<IUnknown>(com::Make<PanelNode>()->SelfIdentity()); }
ComPtr<IUnknown> MakeScrollView() { return ComPtr<IUnknown>(com::Make<ScrollViewNode>()->SelfIdentity()); }

}  // namespace lw
