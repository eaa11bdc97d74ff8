// Panels that stack, wrap and sort their children, and the scroll view with its bar.

#include <QPainter>
#include <algorithm>

#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/kinds.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"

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

  HRESULT QueryInterface(REFIID iid, void** out) override { return Node::QueryInterface(iid, out); }
  ULONG AddRef() override { return Node::AddRef(); }
  ULONG Release() override { return Node::Release(); }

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
  explicit ScrollBarNode(ScrollViewNode* view) : view_(view) {}
  void Detach() { view_ = nullptr; }

  HRESULT GetScrollRange(LONG* min, LONG* max) override;
  HRESULT GetScrollPos(LONG* out) override;
  HRESULT SetScrollPos(LONG pos) override;
  HRESULT GetPageSize(LONG* out) override;

 protected:
  void PaintContent(QPainter& p, const QRect& r) override;
  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) override;

 private:
  QRect Thumb(const QRect& r) const;
  ScrollViewNode* view_;
  LONG drag_from_ = -1, drag_pos_ = 0;
};

}  // namespace

class ScrollViewNode final : public Kind<ILWScrollView> {
 public:
  ScrollViewNode() {
    flow_ = kFlowColumn;
    bar_ = com::Make<ScrollBarNode>(this);
    AdoptPart(bar_.get());
  }

  HRESULT GetScrollBar(DWORD kind, ILWScrollBar** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (kind != kScrollVertical) return E_NOTIMPL;
    return bar_->QueryInterface(ILWScrollBar::kIid, reinterpret_cast<void**>(out));
  }
  HRESULT SetScrollPos(LONG x, LONG y) override {
    LONG pos = std::clamp<LONG>(y, 0, MaxPos());
    if (pos == pos_) return S_OK;
    pos_ = pos;
    ComPtr<IUnknown> hold(Outer());
    Repaint();
    LWEvent e;
    e.id = FrameEvent::kPositionChanged;
    e.x = 0;
    e.y = -pos_;
    QueueEvent(e);
    bar_->Raise(ControlEvent::kScrollMoved);
    if (pos_ == MaxPos() && pos_ > 0 && !destroyed()) bar_->Raise(ControlEvent::kScrollAtEnd);
    return S_OK;
  }
  HRESULT GetScrollPos(POINT* out) override {
    if (!out) return E_POINTER;
    *out = POINT{0, pos_};
    return S_OK;
  }
  HRESULT ScrollBy(LONG dx, LONG dy) override { return SetScrollPos(0, pos_ - dy); }
  HRESULT GetContentSize(SIZE* out) override {
    if (!out) return E_POINTER;
    *out = SIZE{ViewWidth(), content_h_};
    return S_OK;
  }
  HRESULT GetViewSize(SIZE* out) override {
    if (!out) return E_POINTER;
    *out = SIZE{ViewWidth(), rect().height()};
    return S_OK;
  }
  HRESULT ScrollIntoView(ILWElement* element) override {
    Node* n = Node::From(element);
    LONG y = 0;
    Node* walk = n;
    for (; walk && walk != this; walk = walk->parent()) y += walk->rect().top();
    if (!walk || n == this) return E_INVALIDARG;
    LONG h = n->rect().height();
    if (y < pos_) return SetScrollPos(0, y);
    if (y + h > pos_ + rect().height()) return SetScrollPos(0, y + h - rect().height());
    return S_OK;
  }
  HRESULT ShowScrollBar(DWORD kind, BOOL show) override {
    if (kind != kScrollVertical) return E_NOTIMPL;
    allow_bar_ = show;
    ContentChanged();
    return S_OK;
  }
  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    bool b = false;
    if (key == u"vscroll") return ParseBool(v, &b) ? ShowScrollBar(kScrollVertical, b) : E_INVALIDARG;
    return Node::ApplyAttribute(key, v);
  }

  LONG pos() const { return pos_; }
  LONG MaxPos() const { return std::max<LONG>(0, content_h_ - rect().height()); }
  LONG content_height() const { return content_h_; }
  bool bar_shown() const { return bar_shown_; }

  QPoint ContentOffset() const override { return QPoint(0, -pos_); }
  QRect ClientArea() const override { return QRect(0, 0, ViewWidth(), rect().height()); }

  void LayoutChildren() override {
    // The bar takes room only while the content overflows; one more pass when that changes.
    for (int pass = 0; pass < 2; ++pass) {
      bool before = bar_shown_;
      Node::LayoutChildren();
      if (children().empty()) content_h_ = 0;
      bar_shown_ = allow_bar_ && content_h_ > rect().height();
      if (bar_shown_ == before) break;
    }
    LONG clamped = std::clamp<LONG>(pos_, 0, MaxPos());
    if (clamped != pos_) SetScrollPos(0, clamped);
    bar_->SetGeometry(QRect(rect().width() - kBarWidth, 0, kBarWidth, rect().height()));
  }
  void LaidOutContent(SIZE content) override { content_h_ = content.cy + padding_.top() + padding_.bottom(); }

  Node* HitTestNode(const QPoint& p) override {
    if (hidden() || !QRect(QPoint(0, 0), rect().size()).contains(p)) return nullptr;
    if (bar_shown_ && bar_->rect().contains(p)) return bar_.get();
    return Node::HitTestNode(p);
  }

 protected:
  ~ScrollViewNode() override {
    bar_->Detach();
    ReleasePart(bar_.get());
  }
  SIZE MeasureContent(LONG cw, LONG ch) override {
    SIZE s = Node::MeasureContent(cw, ch);
    return s;
  }
  void PaintOverlay(QPainter& p, const QRect& r, const QRect& clip) override {
    if (bar_shown_) bar_->PaintTree(p, clip, r.topLeft() + bar_->rect().topLeft());
  }
  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT* result) override { Wheel(e, handled); }
  void DefaultChildEvent(Node*, LWEvent* e, BOOL* handled, LRESULT*) override { Wheel(e, handled); }

 private:
  void Wheel(LWEvent* e, BOOL* handled) {
    if (e->id != FrameEvent::kWheel || MaxPos() == 0) return;
    LONG before = pos_;
    ScrollBy(0, e->x * kWheelStep / kWheelNotch);
    // The outer view gets the wheel when this one is at its end.
    if (pos_ != before) *handled = TRUE;
  }
  LONG ViewWidth() const { return std::max<LONG>(0, rect().width() - (bar_shown_ ? kBarWidth : 0)); }

  ComPtr<ScrollBarNode> bar_;
  LONG pos_ = 0;
  LONG content_h_ = 0;
  bool allow_bar_ = true;
  bool bar_shown_ = false;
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

HRESULT ScrollBarNode::GetScrollRange(LONG* min, LONG* max) {
  if (!min || !max) return E_POINTER;
  *min = 0;
  *max = view_ ? view_->MaxPos() : 0;
  return S_OK;
}
HRESULT ScrollBarNode::GetScrollPos(LONG* out) {
  if (!out) return E_POINTER;
  *out = view_ ? view_->pos() : 0;
  return S_OK;
}
HRESULT ScrollBarNode::SetScrollPos(LONG pos) { return view_ ? view_->SetScrollPos(0, pos) : E_FAIL; }
HRESULT ScrollBarNode::GetPageSize(LONG* out) {
  if (!out) return E_POINTER;
  *out = view_ ? view_->rect().height() : 0;
  return S_OK;
}

QRect ScrollBarNode::Thumb(const QRect& r) const {
  if (!view_ || view_->content_height() <= 0) return {};
  LONG h = std::max<LONG>(kMinThumb, r.height() * r.height() / std::max<LONG>(1, view_->content_height()));
  LONG range = std::max<LONG>(1, view_->MaxPos());
  LONG top = (r.height() - h) * view_->pos() / range;
  return QRect(r.left() + 2, r.top() + top, r.width() - 4, h);
}

void ScrollBarNode::PaintContent(QPainter& p, const QRect& r) {
  QRect t = Thumb(r);
  if (t.isEmpty()) return;
  p.setRenderHint(QPainter::Antialiasing);
  QColor c = skin::Theme::Get().Color(QStringLiteral("@lineStrong"), QColor(0xCB, 0xD0, 0xD7));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(t, t.width() / 2.0, t.width() / 2.0);
}

void ScrollBarNode::DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) {
  if (!view_) return;
  QRect r(QPoint(0, 0), rect().size());
  if (e->id == FrameEvent::kLeftDown) {
    QRect t = Thumb(r);
    if (t.contains(e->x, e->y)) {
      drag_from_ = e->y;
      drag_pos_ = view_->pos();
    } else {
      view_->ScrollBy(0, e->y < t.top() ? r.height() : -r.height());
    }
    *handled = TRUE;
  } else if (e->id == FrameEvent::kMouseMove && drag_from_ >= 0) {
    LONG track = std::max<LONG>(1, r.height() - Thumb(r).height());
    view_->SetScrollPos(0, drag_pos_ + (e->y - drag_from_) * view_->MaxPos() / track);
    *handled = TRUE;
  } else if (e->id == FrameEvent::kLeftUp) {
    drag_from_ = -1;
  }
}

}  // namespace

ComPtr<IUnknown> MakePanel() { return ComPtr<IUnknown>(com::Make<PanelNode>()->SelfIdentity()); }
ComPtr<IUnknown> MakeScrollView() { return ComPtr<IUnknown>(com::Make<ScrollViewNode>()->SelfIdentity()); }

}  // namespace lw
