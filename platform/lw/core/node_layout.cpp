// The pixel layout: sizes from fixed values, anchors and content; children placed
// by anchors or stacked by the parent's flow. Runs at once, inside the call that
// changed something, unless an update bracket defers it to the bracket's end.

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/lw/api/panel.h"
#include "platform/lw/core/node.h"

namespace lw {

namespace {

long g_passes = 0;
int g_depth = 0;

struct Pending {
  ComPtr<IUnknown> target;
  LWEvent event;
};
std::vector<Pending>& PendingEvents() {
  static std::vector<Pending> events;
  return events;
}

// The layouts that event handlers asked for while events were being sent: one pass each
// once the sending is over, so that a list whose rows all change width lays out once, not once a row.
int g_flushing = 0;
bool g_laying_out_deferred = false;
std::vector<ComPtr<IUnknown>>& DeferredLayouts() {
  static std::vector<ComPtr<IUnknown>> starts;
  return starts;
}

void RunLayout(Node* start);

// What elements answered to size queries while a layout pass, or a query from outside one, runs. A parent
// measures a child more than once before it places it (its width, then its height at that width; once more
// where a row gives way or a bar comes), and each of those measures the grandchildren again: without the
// answers kept, deeply nested elements would cost a time that doubles with each level. The answers last until
// the pass or query is over. Anything that asks for a layout forgets them all, and an element given a new
// rectangle forgets its own and its ancestors' (a kind may answer with the size of a part it placed). A query
// that saw any of that happen while it ran keeps nothing of what it found.
struct Answer {
  LONG width, height;
  SIZE size;
};
struct Answers {
  std::array<Answer, 3> kept;
  size_t count = 0, next = 0;
};
std::unordered_map<const Node*, Answers>& KeptAnswers() {
  static std::unordered_map<const Node*, Answers> answers;
  return answers;
}
int g_measuring = 0;
unsigned long g_answers_era = 0;

void ForgetAnswers() {
  ++g_answers_era;
  if (!KeptAnswers().empty()) KeptAnswers().clear();
}

const SIZE* KeptAnswer(const Node* n, LONG width, LONG height) {
  auto& all = KeptAnswers();
  auto it = all.find(n);
  if (it == all.end()) return nullptr;
  for (size_t i = 0; i < it->second.count; ++i) {
    const Answer& a = it->second.kept[i];
    if (a.width == width && a.height == height) return &a.size;
  }
  return nullptr;
}

void KeepAnswer(const Node* n, LONG width, LONG height, SIZE size) {
  Answers& at = KeptAnswers()[n];
  at.kept[at.next] = Answer{width, height, size};
  at.next = (at.next + 1) % at.kept.size();
  at.count = std::max(at.count, at.next == 0 ? at.kept.size() : at.next);
}

void FlushPending() {
  ++g_flushing;
  // Handlers may change the layout again; their events come in the next round.
  for (int round = 0; round < 8 && !PendingEvents().empty(); ++round) {
    std::vector<Pending> events = std::move(PendingEvents());
    PendingEvents().clear();
    for (auto& e : events) {
      Node* n = Node::From(e.target.get());
      if (n && !n->destroyed()) n->SendEvent(e.event);
    }
  }
  if (--g_flushing > 0 || g_laying_out_deferred) return;  // the outermost flush lays them out
  g_laying_out_deferred = true;
  for (int round = 0; round < 8 && !DeferredLayouts().empty(); ++round) {
    std::vector<ComPtr<IUnknown>> starts = std::move(DeferredLayouts());
    DeferredLayouts().clear();
    for (auto& s : starts) {
      Node* n = Node::From(s.get());
      if (n && !n->destroyed()) RunLayout(n);  // its own events flush, and may ask for more
    }
  }
  DeferredLayouts().clear();
  g_laying_out_deferred = false;
}

struct Slot {
  Node* node;
  QRect rect;
};

LONG ChildWidth(Node* c, LONG avail_w) {
  const QMargins& m = c->margin();
  // Anchoring both edges binds them: that wins over a fixed size.
  if (c->anchor().StretchesX() && avail_w >= 0 && !c->fixed_position()) {
    return std::max<LONG>(0, avail_w - m.left() - m.right());
  }
  if (c->fixed_width() >= 0) return c->fixed_width();
  LONG limit = avail_w >= 0 && !c->overruns() ? std::max<LONG>(0, avail_w - m.left() - m.right()) : -1;
  return c->Measure(limit, -1).cx;
}

QSize ChildSize(Node* c, LONG avail_w, LONG avail_h, bool stacked) {
  const QMargins& m = c->margin();
  LONG w = ChildWidth(c, avail_w);
  LONG h;
  if (c->anchor().StretchesY() && avail_h >= 0 && !stacked && !c->fixed_position()) {
    h = std::max<LONG>(0, avail_h - m.top() - m.bottom());
  } else if (c->fixed_height() >= 0) {
    h = c->fixed_height();
  } else {
    h = c->Measure(w, -1).cy;
  }
  return QSize(w, h);
}

// A row of known width that its content-sized children overrun: the widest of them
// that can do with less room (a text that ends in its ellipsis or wraps) give way,
// so that the children after them stay in the row. Fixed sizes keep theirs, and so
// do content that measures no narrower (a strip of pictures that scrolls) and a child that overruns.
void ShrinkToRow(const std::vector<Node*>& kids, std::vector<QSize>* sizes, LONG room) {
  if (room >= 0) return;
  std::vector<size_t> yielding;
  for (size_t i = 0; i < kids.size(); ++i) {
    if (kids[i]->fixed_width() < 0 && !kids[i]->overruns() && (*sizes)[i].width() > 0) yielding.push_back(i);
  }
  std::stable_sort(yielding.begin(), yielding.end(),
                   [&](size_t a, size_t b) { return (*sizes)[a].width() > (*sizes)[b].width(); });
  LONG over = -room;
  for (size_t i : yielding) {
    if (over <= 0) break;
    Node* c = kids[i];
    const LONG target = std::max<LONG>(0, (*sizes)[i].width() - over);
    const SIZE fits = c->Measure(target, -1);
    const LONG w = std::min<LONG>((*sizes)[i].width(), std::max<LONG>(target, fits.cx));
    if (w == (*sizes)[i].width()) continue;
    over -= (*sizes)[i].width() - w;
    const LONG h = c->fixed_height() >= 0 ? c->fixed_height() : w == target ? fits.cy : c->Measure(w, -1).cy;
    (*sizes)[i] = QSize(w, h);
  }
}

// In a column of known height, a child anchored top and bottom takes its share of what the others leave.
bool FillsColumn(Node* c, LONG avail_h) {
  return avail_h >= 0 && c->fixed_height() < 0 && c->anchor().StretchesY() && !c->fixed_position();
}

// Where an element goes along one axis of a slot of `avail` pixels (-1 = unknown).
LONG Place(bool near, bool far, bool center, LONG avail, LONG size, LONG m_near, LONG m_far) {
  if (avail < 0) return m_near;
  if (near) return m_near;
  if (far) return avail - m_far - size;
  if (center) return (avail - size) / 2 + m_near - m_far;
  return m_near;
}

SIZE PlaceChildren(Node* self, LONG cw, LONG ch, std::vector<Slot>* out) {
  std::vector<Node*> kids;
  for (Node* c : self->children()) {
    if (!c->hidden()) kids.push_back(c);
  }
  LONG spacing = self->Spacing();
  LONG ext_w = 0, ext_h = 0;
  switch (self->flow()) {
    case kFlowColumn: {
      // A scroll view's content runs on past its view: nothing there fills the view.
      if (self->UnboundedContent()) ch = -1;
      std::vector<QSize> sizes;
      int fillers = 0;
      for (Node* c : kids) {
        const bool fill = FillsColumn(c, ch);
        fillers += fill;
        sizes.push_back(fill ? QSize(ChildWidth(c, cw), 0) : ChildSize(c, cw, -1, true));
      }
      // Stacks the children; one pulled above the top by a negative margin leaves
      // the next ones at the top, so that it slides in over no sibling.
      auto stack = [&](std::vector<Slot>* placed) {
        LONG y = 0;
        for (size_t i = 0; i < kids.size(); ++i) {
          Node* c = kids[i];
          if (i) y += spacing;
          const QMargins& m = c->margin();
          const Anchor& a = c->anchor();
          y += m.top();
          if (placed) {
            LONG x = Place(a.left, a.right, a.hcenter, cw, sizes[i].width(), m.left(), m.right());
            placed->push_back({c, QRect(QPoint(x, y), sizes[i])});
          }
          y = std::max<LONG>(0, y + sizes[i].height() + m.bottom());
        }
        return y;
      };
      if (fillers) {
        const LONG left = std::max<LONG>(0, ch - stack(nullptr));
        LONG given = 0;
        int seen = 0;
        for (size_t i = 0; i < kids.size(); ++i) {
          if (!FillsColumn(kids[i], ch)) continue;
          // The last one also takes what the division leaves over.
          const LONG h = ++seen < fillers ? left / fillers : left - given;
          sizes[i].setHeight(h);
          given += h;
        }
      }
      for (size_t i = 0; i < kids.size(); ++i) {
        const QMargins& m = kids[i]->margin();
        ext_w = std::max<LONG>(ext_w, m.left() + sizes[i].width() + m.right());
      }
      ext_h = stack(out);
      break;
    }
    case kFlowRow:
    case kFlowWrap: {
      bool wrap = self->flow() == kFlowWrap;
      // Sizes first; in one row a stretching child takes what the others leave.
      std::vector<QSize> sizes;
      LONG fixed_total = 0;
      int stretchers = 0;
      for (Node* c : kids) {
        bool stretch = !wrap && c->fixed_width() < 0 && c->anchor().StretchesX();
        QSize s = stretch ? QSize(0, 0) : ChildSize(c, wrap ? cw : -1, -1, true);
        if (stretch) ++stretchers;
        fixed_total += s.width() + c->margin().left() + c->margin().right();
        sizes.push_back(s);
      }
      if (!wrap && cw >= 0) ShrinkToRow(kids, &sizes, cw - fixed_total - spacing * static_cast<LONG>(kids.size() - 1));
      if (stretchers && cw >= 0) {
        LONG left = std::max<LONG>(0, cw - fixed_total - spacing * static_cast<LONG>(kids.size() - 1));
        for (size_t i = 0; i < kids.size(); ++i) {
          Node* c = kids[i];
          if (c->fixed_width() < 0 && c->anchor().StretchesX()) {
            LONG w = left / stretchers;
            sizes[i] = QSize(w, c->fixed_height() >= 0 ? c->fixed_height() : c->Measure(w, -1).cy);
          }
        }
      }
      // Rows.
      struct Row {
        size_t first, last;
        LONG height;
      };
      std::vector<Row> rows;
      LONG x = 0;
      size_t start = 0;
      LONG row_h = 0;
      for (size_t i = 0; i < kids.size(); ++i) {
        const QMargins& m = kids[i]->margin();
        LONG need = m.left() + sizes[i].width() + m.right();
        if (wrap && cw >= 0 && i > start && x + spacing + need > cw) {
          rows.push_back({start, i, row_h});
          start = i;
          x = 0;
          row_h = 0;
        }
        x += (i > start ? spacing : 0) + need;
        ext_w = std::max(ext_w, x);
        row_h = std::max<LONG>(row_h, m.top() + sizes[i].height() + m.bottom());
      }
      if (!kids.empty()) rows.push_back({start, kids.size(), row_h});
      LONG y = 0;
      for (size_t r = 0; r < rows.size(); ++r) {
        if (r) y += spacing;
        // A single row fills a known height; wrapped rows are as high as their tallest child.
        LONG line_h = (!wrap && ch >= 0) ? std::max(ch, rows[r].height) : rows[r].height;
        LONG cx = 0;
        for (size_t i = rows[r].first; i < rows[r].last; ++i) {
          Node* c = kids[i];
          const QMargins& m = c->margin();
          const Anchor& a = c->anchor();
          if (i > rows[r].first) cx += spacing;
          cx += m.left();
          LONG cy = y + Place(a.top && !a.bottom, a.bottom && !a.top, a.vcenter, line_h, sizes[i].height(), m.top(),
                              m.bottom());
          out->push_back({c, QRect(QPoint(cx, cy), sizes[i])});
          cx += sizes[i].width() + m.right();
        }
        y += line_h;
      }
      ext_h = y;
      break;
    }
    default: {
      for (Node* c : kids) {
        const QMargins& m = c->margin();
        QSize s = ChildSize(c, cw, ch, false);
        QPoint at;
        if (c->fixed_position()) {
          at = c->rect().topLeft();
        } else {
          const Anchor& a = c->anchor();
          at = QPoint(Place(a.left, a.right, a.hcenter, cw, s.width(), m.left(), m.right()),
                      Place(a.top, a.bottom, a.vcenter, ch, s.height(), m.top(), m.bottom()));
        }
        out->push_back({c, QRect(at, s)});
        ext_w = std::max<LONG>(ext_w, at.x() + s.width() + (c->fixed_position() ? 0 : m.right()));
        ext_h = std::max<LONG>(ext_h, at.y() + s.height() + (c->fixed_position() ? 0 : m.bottom()));
      }
      break;
    }
  }
  return SIZE{std::max<LONG>(0, ext_w), std::max<LONG>(0, ext_h)};
}

// The nodes whose children are being laid out now, outermost first.
std::vector<Node*>& Running() {
  static std::vector<Node*> running;
  return running;
}

void RunLayout(Node* start) {
  ++g_passes;
  if (g_depth++ == 0) ForgetAnswers();
  ComPtr<IUnknown> hold(start->Outer());
  Running().push_back(start);
  if (!start->parent()) start->ResolveRootSize();
  start->LayoutChildren();
  Running().pop_back();
  if (--g_depth == 0) {
    if (g_measuring == 0) ForgetAnswers();
    FlushPending();
  }
}

}  // namespace

long LayoutPassCount() { return g_passes; }

void ForgetSizeAnswers(const Node* n) {
  auto& all = KeptAnswers();
  if (all.empty()) return;
  ++g_answers_era;
  for (; n; n = n->parent()) all.erase(n);
}

bool Node::ContentSized() const {
  return (fixed_w_ < 0 && !anchor_.StretchesX()) || (fixed_h_ < 0 && !anchor_.StretchesY());
}

void Node::InvalidateLayout() {
  ForgetAnswers();
  if (destroyed_) return;
  Node* bracket = nullptr;
  for (Node* a = this; a; a = a->parent_) {
    if (a->update_depth_ > 0) bracket = a;
  }
  if (bracket) {
    bracket->layout_pending_ = true;
    return;
  }
  Node* start = parent_ ? parent_ : this;
  while (start->parent_ && start->ContentSized()) start = start->parent_;
  // A measure that places controls (a row laying out its parts) asks again for the layout that measures it: that
  // one runs once this pass is over, not inside it, where a list whose scroll bar comes and goes with the rows'
  // heights would measure them at its two widths by turns without end.
  const bool running = std::find(Running().begin(), Running().end(), start) != Running().end();
  if ((g_flushing > 0 && g_depth == 0) || running) {
    auto& starts = DeferredLayouts();
    IUnknown* id = start->Outer();
    if (std::none_of(starts.begin(), starts.end(), [id](const ComPtr<IUnknown>& s) { return s.get() == id; })) {
      starts.emplace_back(id);
    }
    return;
  }
  RunLayout(start);
}

void Node::ContentChanged() {
  DropMeasureCache();
  InvalidateLayout();
  Repaint();
}

void Node::ResolveRootSize() {
  LONG w = fixed_w_ >= 0 ? fixed_w_ : Measure(-1, -1).cx;
  LONG h = fixed_h_ >= 0 ? fixed_h_ : Measure(w, -1).cy;
  SetGeometry(QRect(rect_.topLeft(), QSize(w, h)));
}

SIZE Node::Measure(LONG width, LONG height) {
  SIZE s{};
  IUnknown* outer = Outer();
  if (outer != SelfIdentity()) {
    if (auto calc = QueryAs<ILWCalcSize>(outer); calc && SUCCEEDED(calc->CalcSize(width, height, &s))) return s;
  }
  CalcSize(width, height, &s);
  return s;
}

HRESULT Node::CalcSize(LONG width, LONG height, SIZE* out) {
  if (!out) return E_POINTER;
  if (const SIZE* kept = KeptAnswer(this, width, height)) {
    *out = *kept;
    return S_OK;
  }
  const unsigned long era = g_answers_era;
  ++g_measuring;
  CalcOwnSize(width, height, out);
  if (--g_measuring == 0 && g_depth == 0) {
    ForgetAnswers();
  } else if (era == g_answers_era) {
    KeepAnswer(this, width, height, *out);
  }
  return S_OK;
}

void Node::CalcOwnSize(LONG width, LONG height, SIZE* out) {
  LONG pw = padding_.left() + padding_.right(), ph = padding_.top() + padding_.bottom();
  LONG w = fixed_w_ >= 0 ? fixed_w_ : width;
  LONG h = fixed_h_ >= 0 ? fixed_h_ : height;
  SIZE content{};
  if (fixed_w_ < 0 || fixed_h_ < 0) {
    content = MeasureContent(w >= 0 ? std::max<LONG>(0, w - pw) : -1, h >= 0 ? std::max<LONG>(0, h - ph) : -1);
  }
  out->cx = fixed_w_ >= 0 ? fixed_w_ : content.cx + pw;
  out->cy = fixed_h_ >= 0 ? fixed_h_ : content.cy + ph;
}

SIZE Node::MeasureContent(LONG client_width, LONG client_height) {
  return MeasureChildren(client_width, client_height);
}

SIZE Node::MeasureChildren(LONG client_width, LONG client_height) {
  std::vector<Slot> placed;
  return PlaceChildren(this, client_width, client_height, &placed);
}

QRect Node::ClientArea() const { return QRect(QPoint(0, 0), rect_.size()); }

void Node::LayoutChildren() {
  if (children_.empty()) return;
  QRect area = ClientArea().marginsRemoved(padding_);
  std::vector<Slot> placed;
  LaidOutContent(PlaceChildren(this, area.width(), area.height(), &placed));
  for (const Slot& s : placed) {
    s.node->SetGeometry(s.rect.translated(area.topLeft()));
    s.node->LayoutChildren();
  }
}

void Node::SetGeometry(const QRect& r) {
  if (r == rect_) return;
  ForgetSizeAnswers(this);
  QRect old = rect_;
  Repaint();
  rect_ = r;
  Repaint();
  if (old.size() != r.size()) {
    LWEvent e;
    e.id = FrameEvent::kSizeChanged;
    e.x = r.width();
    e.y = r.height();
    e.x2 = old.width();
    e.y2 = old.height();
    PendingEvents().push_back({ComPtr<IUnknown>(Outer()), e});
  }
  if (old.topLeft() != r.topLeft()) {
    LWEvent e;
    e.id = FrameEvent::kPositionChanged;
    e.x = r.left();
    e.y = r.top();
    e.x2 = old.left();
    e.y2 = old.top();
    PendingEvents().push_back({ComPtr<IUnknown>(Outer()), e});
  }
  if (g_depth == 0) FlushPending();
}

void Node::QueueEvent(const LWEvent& e) {
  PendingEvents().push_back({ComPtr<IUnknown>(Outer()), e});
  if (g_depth == 0) FlushPending();
}

}  // namespace lw
