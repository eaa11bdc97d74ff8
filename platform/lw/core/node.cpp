#include "platform/lw/core/node.h"

#include <QPainter>
#include <QVariant>
#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <unordered_map>

#include "platform/corekit/mv_log.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/api/window.h"
#include "platform/lw/api/wrapper.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/graphics/paintable.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"

namespace lw {

namespace {

// Outermost objects to their innermost node. UI thread only.
std::unordered_map<IUnknown*, Node*>& OuterMap() {
  static std::unordered_map<IUnknown*, Node*> map;
  return map;
}

bool NameIs(const std::u16string& a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (QChar(a[i]).toLower() != QChar(b[i]).toLower()) return false;
  }
  return true;
}

template <class T>
HRESULT CopyOut(const T& value, T* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

QString& LastAttributeError() {
  static QString error;
  return error;
}

bool LoadSkinImage(skin::SkinImage* slot, const QString& image) {
  *slot = skin::SkinImage();
  if (image.isEmpty() || slot->Load(image, WindowNode::DevicePixelRatio())) return true;
  LastAttributeError() = QStringLiteral("image not found: ") + image;
  return false;
}

Node::Node() { OuterMap()[SelfIdentity()] = this; }

namespace {
// Raised nodes alive in the process: while there are none, no tree is searched for them.
int g_raised = 0;
}  // namespace

Node::~Node() {
  if (raised_) --g_raised;
  ForgetSizeAnswers(this);
  auto& map = OuterMap();
  map.erase(SelfIdentity());
  if (outer_) {
    if (auto it = map.find(outer_); it != map.end() && it->second == this) map.erase(it);
  }
  // Children keep their outermost objects alive only while they have a parent.
  std::vector<ComPtr<IUnknown>> holds;
  for (Node* c : children_) {
    c->parent_ = nullptr;
    holds.push_back(std::move(c->hold_));
  }
  children_.clear();
}

bool Node::QueryExtra(REFIID iid, void** out) { return false; }

Node* Node::From(IUnknown* any) {
  if (!any) return nullptr;
  ComPtr<IUnknown> id;
  any->QueryInterface(IUnknown::kIid, id.PutVoid());
  auto& map = OuterMap();
  if (auto it = map.find(id.get()); it != map.end()) return it->second;
  return nullptr;
}

ComPtr<ILWElement> Node::OuterElement() { return QueryAs<ILWElement>(Outer()); }

// ---- ILWElement -------------------------------------------------------------

HRESULT Node::OnCreate(ILWElement* parent, IMVData* init) {
  if (parent && !parent_) {
    if (Node* p = From(parent)) return p->AttachChild(this, p->children_.size());
  }
  return S_OK;
}

HRESULT Node::Close() {
  LRESULT r = 0;
  ComPtr<ILWFrame> self = QueryAs<ILWFrame>(Outer());
  return self ? self->CloseFrame(&r) : CloseFrame(&r);
}

HRESULT Node::CloseFrame(LRESULT* result) {
  if (result) *result = 1;
  ComPtr<ILWElement> self = OuterElement();
  return self->Destroy();
}

HRESULT Node::Destroy() {
  if (destroyed_) return S_OK;
  destroyed_ = true;
  ComPtr<IUnknown> hold(Outer());
  if (!cancelled_) Raise(ControlEvent::kDestroyed);
  ComPtr<ILWElement> self = OuterElement();
  std::vector<ComPtr<ILWDestroyListener>> listeners = destroy_listeners_;
  for (auto& l : listeners) l->OnDestroy(self.get());
  OnDestroying();
  std::vector<ComPtr<ILWElement>> kids;
  for (Node* c : children_) kids.push_back(c->OuterElement());
  for (auto& k : kids) k->Destroy();
  if (parent_) parent_->DetachChild(this);
  ForgetInWindow();
  listeners_.clear();
  destroy_listeners_.clear();
  event_listeners_.clear();
  user_data_.Reset();
  return S_OK;
}

HRESULT Node::CancelCreate() {
  if (destroyed_) return S_OK;
  cancelled_ = true;
  // Through the outermost object, so that its own tear-down runs too.
  ComPtr<ILWElement> self = OuterElement();
  return self->Destroy();
}

HRESULT Node::SetOuter(IUnknown* outer) {
  auto& map = OuterMap();
  if (outer_) {
    if (auto it = map.find(outer_); it != map.end() && it->second == this) map.erase(it);
  }
  outer_ = outer == SelfIdentity() ? nullptr : outer;
  if (outer_) map[outer_] = this;
  UpdateHold();
  return S_OK;
}

void Node::UpdateHold() {
  if (!parent_) {
    hold_.Reset();
    return;
  }
  // The parent keeps the outermost object alive; this node lives inside it.
  if (hold_.get() != Outer()) hold_ = ComPtr<IUnknown>(Outer());
}

HRESULT Node::GetOuter(IUnknown** out) {
  if (!out) return E_POINTER;
  *out = Outer();
  (*out)->AddRef();
  return S_OK;
}

HRESULT Node::GetFrame(ILWFrame** out) {
  if (!out) return E_POINTER;
  return Outer()->QueryInterface(ILWFrame::kIid, reinterpret_cast<void**>(out));
}

HRESULT Node::SetMetadata(ILWMetadata* metadata) {
  if (!metadata) return S_FALSE;
  std::vector<std::pair<QString, QString>> attrs;
  DWORD n = metadata->GetAttributeCount();
  for (DWORD i = 0; i < n; ++i) {
    std::u16string k, v;
    if (SUCCEEDED(metadata->GetAttributeAt(i, &k, &v))) attrs.emplace_back(ToQ(k), ToQ(v));
  }
  return ApplyAttributes(attrs);
}

HRESULT Node::BeginUpdate() {
  ++update_depth_;
  return S_OK;
}

HRESULT Node::EndUpdate() {
  if (update_depth_ == 0) return S_FALSE;
  if (update_depth_ == 1) UpdateEnded();
  if (--update_depth_ == 0 && layout_pending_) {
    layout_pending_ = false;
    InvalidateLayout();
  }
  return S_OK;
}

HRESULT Node::IsInUpdate(BOOL* out) {
  if (!out) return E_POINTER;
  bool in = false;
  for (Node* n = this; n; n = n->parent_) in = in || n->update_depth_ > 0;
  *out = in;
  return S_OK;
}

HRESULT Node::FindChild(std::u16string_view name, ILWElement** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (name.empty()) return E_INVALIDARG;
  Node* from = this;
  std::u16string_view rest = name;
  // A dotted path walks down by names, each step searching all descendants.
  while (true) {
    size_t dot = rest.find(u'.');
    std::u16string_view step = rest.substr(0, dot);
    Node* found = nullptr;
    std::deque<Node*> queue(from->children_.begin(), from->children_.end());
    while (!queue.empty() && !found) {
      Node* n = queue.front();
      queue.pop_front();
      if (NameIs(n->name_, step)) {
        found = n;
      } else {
        queue.insert(queue.end(), n->children_.begin(), n->children_.end());
      }
    }
    if (!found) return E_FAIL;
    if (dot == std::u16string_view::npos)
      return found->Outer()->QueryInterface(ILWElement::kIid, reinterpret_cast<void**>(out));
    from = found;
    rest = rest.substr(dot + 1);
  }
}

HRESULT Node::AddDestroyListener(ILWDestroyListener* listener) {
  if (!listener) return E_POINTER;
  for (auto& l : destroy_listeners_) {
    if (l.get() == listener) return S_OK;
  }
  destroy_listeners_.emplace_back(listener);
  return S_OK;
}

HRESULT Node::RemoveDestroyListener(ILWDestroyListener* listener) {
  auto it = std::find_if(destroy_listeners_.begin(), destroy_listeners_.end(),
                         [&](const auto& l) { return l.get() == listener; });
  if (it == destroy_listeners_.end()) return S_FALSE;
  destroy_listeners_.erase(it);
  return S_OK;
}

HRESULT Node::SetName(std::u16string_view name) {
  name_ = name;
  return S_OK;
}
HRESULT Node::GetName(std::u16string* out) { return CopyOut(name_, out); }

HRESULT Node::SetClass(std::u16string_view style) {
  const skin::Style* s = skin::Theme::Get().FindStyle(ToQ(style));
  if (!s) return E_INVALIDARG;
  class_ = style;
  std::vector<std::pair<QString, QString>> attrs;
  for (auto it = s->attributes.begin(); it != s->attributes.end(); ++it) attrs.emplace_back(it.key(), it.value());
  return ApplyAttributes(attrs);
}
HRESULT Node::GetClass(std::u16string* out) { return CopyOut(class_, out); }

HRESULT Node::SetAttribute(std::u16string_view name, std::u16string_view value) {
  HRESULT hr = ApplyAttribute(ToQ(name).toLower(), ToQ(value));
  return hr == S_FALSE ? E_INVALIDARG : hr;
}

HRESULT Node::SetUserData(IMVData* data) {
  user_data_ = data;
  return S_OK;
}
HRESULT Node::GetUserData(IMVData** out) {
  if (!out) return E_POINTER;
  return user_data_.CopyTo(out);
}

// ---- ILWFrame ---------------------------------------------------------------

HRESULT Node::Show(int command) { return SetHidden(command == kShowHide); }

HRESULT Node::Invalidate(BOOL) {
  Repaint();
  return S_OK;
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

HRESULT Node::GetRootFrame(ILWFrame** out) {
  if (!out) return E_POINTER;
  return Root()->Outer()->QueryInterface(ILWFrame::kIid, reinterpret_cast<void**>(out));
}

HRESULT Node::GetChildAt(DWORD index, ILWElement** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (index >= children_.size()) return E_INVALIDARG;
  return children_[index]->Outer()->QueryInterface(ILWElement::kIid, reinterpret_cast<void**>(out));
}

HRESULT Node::GetChildCount(DWORD* out) { return CopyOut(static_cast<DWORD>(children_.size()), out); }

HRESULT Node::GetParent(ILWFrame** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!parent_) return S_FALSE;
  return parent_->Outer()->QueryInterface(ILWFrame::kIid, reinterpret_cast<void**>(out));
}

HRESULT Node::GetClientRect(RECT* out) {
  if (!out) return E_POINTER;
  *out = RECT{0, 0, rect_.width(), rect_.height()};
  return S_OK;
}

HRESULT Node::UpdateParentLayout() {
  (parent_ ? parent_ : this)->InvalidateLayout();
  return S_OK;
}

HRESULT Node::UpdateLayout() {
  ContentChanged();
  return S_OK;
}

HRESULT Node::GetHidden(BOOL* out) { return CopyOut<BOOL>(hidden_, out); }

HRESULT Node::SetHidden(BOOL hide) {
  bool h = hide != FALSE;
  if (h == hidden_) return S_OK;
  bool was = Visible();
  if (h) Repaint();
  hidden_ = h;
  if (h) {
    if (WindowNode* w = Window()) w->ForgetSubtree(this, /*keep_capture=*/false);
  }
  InvalidateLayout();
  Repaint();
  ComPtr<IUnknown> hold(Outer());
  LWEvent e;
  e.id = FrameEvent::kHiddenChanged;
  e.x = h;
  SendEvent(e);
  SendVisibilityChanged(was);
  return S_OK;
}

void Node::SendVisibilityChanged(bool was_visible) {
  bool now = Visible();
  if (now == was_visible) return;
  LWEvent e;
  e.id = FrameEvent::kVisibilityChanged;
  e.x = now;
  SendEvent(e);
  // Descendants whose own flag keeps them hidden do not change; only wrapped
  // elements and those with listeners are told, to keep big trees cheap.
  std::vector<ComPtr<IUnknown>> told;
  std::vector<Node*> stack(children_.begin(), children_.end());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->hidden_) continue;
    if (n->outer_ || !n->listeners_.empty()) told.emplace_back(n->Outer());
    stack.insert(stack.end(), n->children_.begin(), n->children_.end());
  }
  for (auto& t : told) {
    Node* n = From(t.get());
    if (n && !n->destroyed_ && n->Visible() == now) n->SendEvent(e);
  }
}

bool Node::Visible() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (n->hidden_) return false;
  }
  return true;
}

bool Node::EnabledInTree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->enabled_) return false;
  }
  return true;
}

bool Node::LaidOut() const {
  for (const Node* n = this; n->parent_; n = n->parent_) {
    if (n->hidden_) return false;
  }
  return true;
}

HRESULT Node::IsVisible(BOOL* out) { return CopyOut<BOOL>(Visible(), out); }

HRESULT Node::Enable(BOOL enable) {
  bool e = enable != FALSE;
  if (e == enabled_) return S_OK;
  enabled_ = e;
  if (e) {
    state_ &= ~DWORD{4};
  } else {
    state_ |= 4;
  }
  StateChanged();
  return S_OK;
}
HRESULT Node::IsEnabled(BOOL* out) { return CopyOut<BOOL>(EnabledInTree(), out); }

HRESULT Node::SetAutoWidth(BOOL on) {
  if (on) {
    fixed_w_ = -1;
  } else if (fixed_w_ < 0) {
    fixed_w_ = rect_.width();
  }
  InvalidateLayout();
  return S_OK;
}

HRESULT Node::SetAutoHeight(BOOL on) {
  if (on) {
    fixed_h_ = -1;
  } else if (fixed_h_ < 0) {
    fixed_h_ = rect_.height();
  }
  InvalidateLayout();
  return S_OK;
}

Node::Rare& Node::rare() {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}
const QString& Node::cursor() const {
  static const QString kNone;
  return rare_ ? rare_->cursor : kNone;
}
const std::u16string& Node::tooltip() const {
  static const std::u16string kNone;
  return rare_ ? rare_->tooltip : kNone;
}

HRESULT Node::SetToolTip(std::u16string_view text) {
  if (rare_ || !text.empty()) rare().tooltip = text;
  return S_OK;
}
HRESULT Node::GetToolTip(std::u16string* out) { return CopyOut(tooltip(), out); }
HRESULT Node::SetUserString(std::u16string_view text) {
  if (rare_ || !text.empty()) rare().user_string = text;
  return S_OK;
}
HRESULT Node::GetUserString(std::u16string* out) { return CopyOut(rare_ ? rare_->user_string : std::u16string(), out); }

HRESULT Node::GetWindowPos(RECT* out) {
  if (!out) return E_POINTER;
  *out = RECT{rect_.left(), rect_.top(), rect_.left() + rect_.width(), rect_.top() + rect_.height()};
  return S_OK;
}

HRESULT Node::SetWindowPos(LONG left, LONG top, LONG right, LONG bottom) {
  fixed_pos_ = true;
  fixed_w_ = std::max<LONG>(0, right - left);
  fixed_h_ = std::max<LONG>(0, bottom - top);
  rect_.moveTo(left, top);
  InvalidateLayout();
  return S_OK;
}

HRESULT Node::MoveTo(LONG left, LONG top) {
  fixed_pos_ = true;
  if (fixed_w_ < 0) fixed_w_ = rect_.width();
  if (fixed_h_ < 0) fixed_h_ = rect_.height();
  Repaint();
  rect_.moveTo(left, top);
  InvalidateLayout();
  Repaint();
  return S_OK;
}

HRESULT Node::GetSize(SIZE* out) {
  if (!out) return E_POINTER;
#ifndef NDEBUG
  if (!LaidOut()) {
    Util::Log::Write(Util::Log::kLevelSlip, Util::Log::kTagHiddenSize, u"size of the hidden \"%s\" read",
                     name_.c_str());
  }
#endif
  *out = SIZE{rect_.width(), rect_.height()};
  return S_OK;
}

bool IsLaidOut(ILWFrame* frame) {
  Node* n = Node::From(frame);
  return n && n->LaidOut();
}

SIZE LaidOutFrameSize(ILWFrame* frame) {
  Node* n = Node::From(frame);
  if (!n) return SIZE{};
  if (n->LaidOut()) return SIZE{n->rect().width(), n->rect().height()};
  return n->Measure(kNoLimit, kNoLimit);
}

HRESULT Node::SetSize(LONG cx, LONG cy) {
  fixed_w_ = cx < 0 ? -1 : cx;
  fixed_h_ = cy < 0 ? -1 : cy;
  InvalidateLayout();
  return S_OK;
}

HRESULT Node::GetMargin(RECT* out) {
  if (!out) return E_POINTER;
  *out = RECT{margin_.left(), margin_.top(), margin_.right(), margin_.bottom()};
  return S_OK;
}

HRESULT Node::SetMargin(const RECT& m) {
  margin_ = QMargins(m.left, m.top, m.right, m.bottom);
  InvalidateLayout();
  return S_OK;
}

HRESULT Node::SetAnchor(std::u16string_view text) {
  Anchor a;
  if (!ParseAnchor(text, &a)) return E_INVALIDARG;
  anchor_ = a;
  if (rare_ || !text.empty()) rare().anchor_text = text;
  fixed_pos_ = false;
  InvalidateLayout();
  return S_OK;
}
HRESULT Node::GetAnchor(std::u16string* out) { return CopyOut(rare_ ? rare_->anchor_text : std::u16string(), out); }

HRESULT Node::GetRect(RECT* out) {
  if (!out) return E_POINTER;
  QPoint o = WindowOrigin();
  if (WindowNode* w = Window()) o += w->ScreenOrigin();
  *out = RECT{o.x(), o.y(), o.x() + rect_.width(), o.y() + rect_.height()};
  return S_OK;
}

HRESULT Node::SetOrderValue(int value) {
  if (order_ == value) return S_OK;
  order_ = value;
  if (parent_) parent_->ChildrenChanged();
  return S_OK;
}
HRESULT Node::GetOrderValue(int* out) { return CopyOut(order_, out); }

HRESULT Node::SetCursor(std::u16string_view cursor) {
  if (rare_ || !cursor.empty()) rare().cursor = ToQ(cursor).toLower();
  return S_OK;
}

HRESULT Node::GetOwnerWindow(ILWWindow** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  WindowNode* w = Window();
  if (!w) return E_FAIL;
  return w->Outer()->QueryInterface(ILWWindow::kIid, reinterpret_cast<void**>(out));
}

HRESULT Node::SetBackgroundImage(std::u16string_view image) {
  if (rare_ || !image.empty()) rare().background_image_ref = image;
  background_image_.reset();
  if (!image.empty()) {
    auto img = std::make_shared<skin::SkinImage>();
    if (!LoadSkinImage(img.get(), ToQ(image))) {
      Repaint();
      return lw::kErrImageMissing;
    }
    background_image_ = img;
  }
  Repaint();
  return S_OK;
}
HRESULT Node::GetBackgroundImage(std::u16string* out) {
  return CopyOut(rare_ ? rare_->background_image_ref : std::u16string(), out);
}

HRESULT Node::SetBackgroundColor(COLORREF argb) {
  background_ = argb;
  Repaint();
  return S_OK;
}

HRESULT Node::SetBackground(ILWElement* look) {
  if (look && !PaintableOf(look)) return E_INVALIDARG;
  background_look_ = ComPtr<IUnknown>(look);
  Repaint();
  return S_OK;
}

HRESULT Node::SetFrameText(std::u16string_view text) {
  if (rare_ || !text.empty()) rare().frame_text = text;
  return S_OK;
}
HRESULT Node::GetFrameText(std::u16string* out) { return CopyOut(rare_ ? rare_->frame_text : std::u16string(), out); }

HRESULT Node::SetAlpha(BYTE alpha) {
  alpha_ = alpha;
  Repaint();
  return S_OK;
}
HRESULT Node::GetAlpha(BYTE* out) { return CopyOut(alpha_, out); }

HRESULT Node::AddChild(ILWElement* child) {
  Node* c = From(child);
  if (!c) return E_INVALIDARG;
  if (c->parent_ == this) return S_OK;
  return AttachChild(c, children_.size());
}

HRESULT Node::InsertChild(ILWElement* child, DWORD index) {
  Node* c = From(child);
  if (!c) return E_INVALIDARG;
  if (c->parent_ == this) DetachChild(c);
  return AttachChild(c, std::min<size_t>(index, children_.size()));
}

HRESULT Node::RemoveChild(ILWElement* child) {
  Node* c = From(child);
  if (!c || c->parent_ != this) return S_FALSE;
  return DetachChild(c);
}

HRESULT Node::AttachChild(Node* child, size_t index) {
  if (!child || child == this || child->destroyed_) return E_INVALIDARG;
  for (Node* a = this; a; a = a->parent_) {
    if (a == child) return E_INVALIDARG;  // would make a cycle
  }
  ComPtr<IUnknown> keep(child->Outer());
  if (child->parent_) child->parent_->DetachChild(child);
  child->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
  child->UpdateHold();
  ChildrenChanged();
  InvalidateLayout();
  Repaint();
  return S_OK;
}

HRESULT Node::DetachChild(Node* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return S_FALSE;
  child->Repaint();
  child->ForgetInWindow();
  children_.erase(it);
  child->parent_ = nullptr;
  ComPtr<IUnknown> hold = std::move(child->hold_);  // may release the child: nothing after touches it
  InvalidateLayout();
  Repaint();
  return S_OK;
}

void Node::ForgetInWindow() {
  if (WindowNode* w = Window()) w->ForgetSubtree(this, false);
}

HRESULT Node::HitTest(POINT point, ILWElement** out) {
  if (!out) return E_POINTER;
  Node* n = HitTestNode(QPoint(point.x, point.y));
  if (!n) n = this;
  return n->Outer()->QueryInterface(ILWElement::kIid, reinterpret_cast<void**>(out));
}

Node* Node::HitTestNode(const QPoint& p) {
  if (hidden_ || !QRect(QPoint(0, 0), rect_.size()).contains(p)) return nullptr;
  QPoint inner = p - ContentOffset();
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    Node* c = *it;
    if (c->hidden_ || c->raised_) continue;
    if (Node* hit = c->HitTestNode(inner - c->rect_.topLeft())) return hit;
  }
  return this;
}

// ---- ILWControl -------------------------------------------------------------

HRESULT Node::GetState(DWORD* out) { return CopyOut(state_, out); }
HRESULT Node::SetState(DWORD state) {
  if (state_ == state) return S_OK;
  state_ = state;
  StateChanged();
  return S_OK;
}
HRESULT Node::SetTabStop(BOOL on) {
  tab_stop_ = on;
  return S_OK;
}

HRESULT Node::KillFocus() {
  WindowNode* w = Window();
  if (w && w->focus() == this) w->SetFocusNode(nullptr);
  return S_OK;
}

HRESULT Node::SetFocus() {
  WindowNode* w = Window();
  if (!w) return E_FAIL;
  w->SetFocusNode(this);
  return S_OK;
}

HRESULT Node::HasFocus(BOOL* out) {
  WindowNode* w = Window();
  return CopyOut<BOOL>(w && w->focus() == this, out);
}

QVariant Node::InputMethodQuery(int) const { return {}; }

void Node::SetHoverState(bool hover) {
  DWORD s = hover ? (state_ | 1) : (state_ & ~DWORD{1});
  if (s != state_) {
    state_ = s;
    StateChanged();
  }
}

void Node::SetPressedState(bool pressed) {
  DWORD s = pressed ? (state_ | 2) : (state_ & ~DWORD{2});
  if (s != state_) {
    state_ = s;
    StateChanged();
  }
}

// ---- Listeners and events ---------------------------------------------------

HRESULT Node::AddListener(ILWFrameListener* listener) {
  if (!listener) return E_POINTER;
  for (auto& l : listeners_) {
    if (l.get() == listener) return S_OK;
  }
  listeners_.emplace_back(listener);
  return S_OK;
}

HRESULT Node::RemoveListener(ILWFrameListener* listener) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.get() == listener; });
  if (it == listeners_.end()) return S_FALSE;
  listeners_.erase(it);
  return S_OK;
}

HRESULT Node::OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  if (!event || !handled || !result) return E_POINTER;
  Node* from = From(sender);
  if (from == this) {
    DefaultEvent(event, handled, result);
  } else if (from) {
    DefaultChildEvent(from, event, handled, result);
  }
  return S_OK;
}

void Node::DefaultEvent(LWEvent* event, BOOL*, LRESULT*) {
  // Every control tells its clicks, plain frames and rows too.
  if (event->id == FrameEvent::kClick && EnabledInTree()) Raise(ControlEvent::kClick);
}

HRESULT Node::OnFilterEvent(ILWElement*, LWEvent*, BOOL*, LRESULT*) { return S_OK; }

namespace {
// Paint events stay with the element that was drawn.
bool Bubbles(FrameEvent id) { return id != FrameEvent::kPaint && id != FrameEvent::kCanvasPaint; }

// An element and those it stands in, up to its window, each held with its event handler while an event is sent
// along them. Every painted element is told so: the path of any usual depth stays on the stack.
class EventPath {
 public:
  explicit EventPath(Node* from) {
    for (Node* n = from; n; n = n->parent()) {
      if (size_ == kShallow && deep_.empty())
        deep_.assign(std::make_move_iterator(shallow_.begin()), std::make_move_iterator(shallow_.end()));
      Step& step = size_ < kShallow ? shallow_[size_] : deep_.emplace_back();
      step.node = n;
      step.hold = n->Outer();
      step.handler = QueryAs<ILWEventHandler>(step.hold.get());
      if (!step.handler) step.handler = static_cast<ILWEventHandler*>(n);
      ++size_;
    }
  }
  size_t size() const { return size_; }
  Node* node(size_t i) { return at(i).node; }
  ILWEventHandler* handler(size_t i) { return at(i).handler.get(); }

 private:
  static constexpr size_t kShallow = 32;
  struct Step {
    Node* node = nullptr;
    ComPtr<IUnknown> hold;
    ComPtr<ILWEventHandler> handler;
  };
  Step& at(size_t i) { return deep_.empty() ? shallow_[i] : deep_[i]; }

  std::array<Step, kShallow> shallow_;
  std::vector<Step> deep_;  // all of it, once it is deeper
  size_t size_ = 0;
};

}  // namespace

LRESULT Node::SendEvent(LWEvent event, BOOL* handled_out) {
  EventPath path(this);
  ComPtr<ILWElement> sender = OuterElement();
  BOOL handled = FALSE;
  LRESULT result = 0;
  for (size_t i = path.size(); i-- > 0 && !handled;) {
    path.handler(i)->OnFilterEvent(sender.get(), &event, &handled, &result);
  }
  for (size_t i = 0; i < path.size() && !handled; ++i) {
    Node* n = path.node(i);
    if (!n->listeners_.empty()) {
      std::vector<ComPtr<ILWFrameListener>> listeners = n->listeners_;
      for (auto& l : listeners) {
        l->OnNotify(sender.get(), &event, &handled, &result);
        if (handled) break;
      }
      if (handled) break;
    }
    path.handler(i)->OnEvent(sender.get(), &event, &handled, &result);
    if (!Bubbles(event.id)) break;
  }
  if (handled_out) *handled_out = handled;
  return result;
}

void Node::ClickFromKeyboard() {
  ComPtr<IUnknown> hold(Outer());
  LWEvent click;
  click.id = FrameEvent::kClick;
  click.x = rect_.width() / 2;
  click.y = rect_.height() / 2;
  SendEvent(click);
}

HRESULT Node::AdviseEvent(DWORD id, ILWControlEventListener* listener) {
  if (!listener) return E_POINTER;
  auto& list = event_listeners_[id];
  for (auto& l : list) {
    if (l.get() == listener) return S_OK;
  }
  list.emplace_back(listener);
  return S_OK;
}

HRESULT Node::RemoveEventListener(ILWControlEventListener* listener) {
  bool any = false;
  for (auto& [id, list] : event_listeners_) {
    any = std::erase_if(list, [&](const auto& l) { return l.get() == listener; }) > 0 || any;
  }
  return any ? S_OK : S_FALSE;
}

HRESULT Node::RaiseEvent(DWORD id, IMVData* params) {
  auto it = event_listeners_.find(id);
  if (it == event_listeners_.end() || it->second.empty()) return S_FALSE;
  std::vector<ComPtr<ILWControlEventListener>> listeners = it->second;
  ComPtr<IUnknown> hold(Outer());
  ComPtr<IMVData> keep(params);
  ComPtr<ILWElement> sender = OuterElement();
  for (auto& l : listeners) l->OnEvent(id, sender.get(), params);
  return S_OK;
}

HRESULT Node::RaiseNamedEvent(std::u16string_view name, IMVData* params) {
  std::vector<ComPtr<ILWControlEventListener>> all;
  for (auto& [id, list] : event_listeners_) all.insert(all.end(), list.begin(), list.end());
  ComPtr<IUnknown> hold(Outer());
  ComPtr<ILWElement> sender = OuterElement();
  for (auto& l : all) l->OnNamedEvent(name, sender.get(), params);
  return S_OK;
}

// ---- Attributes ---------------------------------------------------------------

HRESULT Node::ApplyAttributes(const std::vector<std::pair<QString, QString>>& attributes) {
  ComPtr<IUnknown> hold(Outer());
  // The style first, then the node's own attributes, which win.
  for (const auto& [k, v] : attributes) {
    if (k.compare(u"class", Qt::CaseInsensitive) != 0) continue;
    class_ = ToU16(v);
    if (const skin::Style* s = skin::Theme::Get().FindStyle(v)) {
      for (auto it = s->attributes.begin(); it != s->attributes.end(); ++it) {
        HRESULT hr = ApplyAttribute(it.key().toLower(), it.value());
        if (FAILED(hr)) return hr;
      }
    } else {
      Util::LW::Log(2, u"unknown style " + ToU16(v));
    }
  }
  for (const auto& [k, v] : attributes) {
    QString key = k.toLower();
    if (key == u"class") continue;
    HRESULT hr = ApplyAttribute(key, v);
    if (FAILED(hr)) {
      if (LastAttributeError().isEmpty()) LastAttributeError() = QStringLiteral("bad value of %1: %2").arg(k, v);
      return hr;
    }
  }
  return S_OK;
}

HRESULT Node::ApplyAttribute(const QString& key, const QString& v) {
  auto bad = [&]() {
    LastAttributeError() = QStringLiteral("bad value of %1: %2").arg(key, v);
    return lw::kErrLayoutMarkup;
  };
  bool b = false;
  int n = 0;
  QMargins m;
  if (key == u"name") return SetName(ToU16(v));
  if (key == u"width" || key == u"height") {
    LONG value = -1;
    if (v.trimmed().compare(u"auto", Qt::CaseInsensitive) != 0) {
      if (!ParseInt(v, &n) || n < 0) return bad();
      value = n;
    }
    (key == u"width" ? fixed_w_ : fixed_h_) = value;
    InvalidateLayout();
    return S_OK;
  }
  if (key == u"pos") {
    if (!ParseMargins(v, &m)) return bad();
    return SetWindowPos(m.left(), m.top(), m.right(), m.bottom());
  }
  if (key == u"anchor") return SUCCEEDED(SetAnchor(ToU16(v))) ? S_OK : bad();
  if (key == u"margin") {
    if (!ParseMargins(v, &m)) return bad();
    margin_ = m;
    InvalidateLayout();
    return S_OK;
  }
  if (key == u"padding") {
    if (!ParseMargins(v, &m)) return bad();
    padding_ = m;
    ContentChanged();
    return S_OK;
  }
  if (key == u"hidden" || key == u"enabled" || key == u"autowidth" || key == u"autoheight" || key == u"tabstop") {
    if (!ParseBool(v, &b)) return bad();
    if (key == u"hidden") return SetHidden(b);
    if (key == u"enabled") return Enable(b);
    if (key == u"autowidth") return SetAutoWidth(b);
    if (key == u"autoheight") return SetAutoHeight(b);
    return SetTabStop(b);
  }
  if (key == u"order") {
    if (!ParseInt(v, &n)) return bad();
    return SetOrderValue(n);
  }
  if (key == u"tooltip") return SetToolTip(ToU16(v));
  if (key == u"cursor") return SetCursor(ToU16(v));
  if (key == u"raised") {
    bool on = false;
    if (!ParseBool(v, &on)) return bad();
    SetRaised(on);
    return S_OK;
  }
  if (key == u"overrun") {
    bool on = false;
    if (!ParseBool(v, &on)) return bad();
    if (on != overrun_) {
      overrun_ = on;
      InvalidateLayout();
    }
    return S_OK;
  }
  if (key == u"ownerdraw") {
    bool on = false;
    if (!ParseBool(v, &on)) return bad();
    owner_draw_ = on;
    Repaint();
    return S_OK;
  }
  if (key == u"background") {
    QColor c;
    if (v.isEmpty()) return SetBackgroundColor(0);
    if (!ParseColor(v, &c)) return bad();
    return SetBackgroundColor(ToArgb(c));
  }
  if (key == u"backgroundimage") return SetBackgroundImage(ToU16(v));
  if (key == u"alpha") {
    if (!ParseInt(v, &n) || n < 0 || n > 255) return bad();
    return SetAlpha(static_cast<BYTE>(n));
  }
  if (key == u"usertext" || key == u"userstring") return SetUserString(ToU16(v));
  if (key == u"spacing") {
    if (!ParseInt(v, &n)) return bad();
    spacing_ = n;
    ContentChanged();
    return S_OK;
  }
  if (key == u"flow") {
    QString f = v.trimmed().toLower();
    if (f == u"anchor") {
      flow_ = kFlowAnchor;
    } else if (f == u"row") {
      flow_ = kFlowRow;
    } else if (f == u"column") {
      flow_ = kFlowColumn;
    } else if (f == u"wrap") {
      flow_ = kFlowWrap;
    } else {
      return bad();
    }
    ContentChanged();
    return S_OK;
  }
  return S_FALSE;
}

// ---- Painting -----------------------------------------------------------------

void Node::Repaint() {
  WindowNode* w = Window();
  if (!w || !Visible()) return;
  w->RepaintRect(QRect(WindowOrigin(), rect_.size()));
}

bool Node::MovablePixels() const {
  bool backdrop = false;
  for (const Node* n = this; n; n = n->parent_) {
    if (n->alpha_ != 255) return false;
    if (backdrop) continue;
    if (n->owner_draw_ || n->background_image_ || n->background_look_) return false;
    const DWORD alpha = n->background_ >> 24;
    if (alpha == 0xFF) backdrop = true;
    if (alpha != 0 && alpha != 0xFF) return false;
  }
  return true;
}

QRect Node::ClipToAncestors(QRect r) const {
  for (const Node* n = parent_; n; n = n->parent_) {
    const QPoint at = n->WindowOrigin();
    r &= QRect(at, n->rect_.size());
    r &= n->ClientArea().translated(at);
  }
  return r;
}

void Node::SetRaised(bool on) {
  if (raised_ == on) return;
  Repaint();
  raised_ = on;
  g_raised += on ? 1 : -1;
  Repaint();
}

QRect Node::RaisedClip() const {
  WindowNode* w = Window();
  QRect r = w ? QRect(QPoint(0, 0), w->rect().size()) : QRect();
  for (const Node* n = parent_; n; n = n->parent_) {
    if (!n->UnboundedContent()) continue;
    const QPoint at = n->WindowOrigin();
    r &= QRect(at, n->rect_.size());
    r &= n->ClientArea().translated(at);
  }
  return r;
}

void Node::CollectRaised(std::vector<Node*>* out) {
  if (g_raised == 0 || hidden_) return;
  for (Node* c : children_) {
    if (c->hidden_) continue;
    if (c->raised_) out->push_back(c);
    c->CollectRaised(out);
  }
}

void Node::RepaintCovering(const QRect& area, int dx, int dy) const {
  WindowNode* w = Window();
  if (!w) return;
  for (const Node *c = this, *n = parent_; n; c = n, n = n->parent_) {
    auto it = std::find(n->children_.begin(), n->children_.end(), c);
    if (it == n->children_.end()) continue;  // a part of its parent (a bar)
    for (++it; it != n->children_.end(); ++it) {
      const Node* above = *it;
      if (above->hidden_) continue;
      const QRect r(above->WindowOrigin(), above->rect_.size());
      if (!r.intersects(area) && !r.translated(dx, dy).intersects(area)) continue;
      w->RepaintRect(r.intersected(area));
      w->RepaintRect(r.translated(dx, dy).intersected(area));
    }
  }
}

void Node::PaintTree(QPainter& p, const QRect& clip, const QPoint& origin) {
  if (hidden_) return;
  QRect r(origin, rect_.size());
  QRect visible = r.intersected(clip);
  if (visible.isEmpty()) return;
  p.save();
  p.setClipRect(visible);
  if (alpha_ != 255) p.setOpacity(p.opacity() * alpha_ / 255.0);
  if (background_ >> 24) p.fillRect(r, FromArgb(background_));
  if (background_image_) background_image_->Draw(&p, r);
  if (background_look_) {
    if (const Paintable* look = PaintableOf(background_look_.get())) look->PaintInto(p, r, 1.0);
  }
  PaintContent(p, r);
  if (owner_draw_) PaintOwnContent(p, r);
  if (WindowNode* w = Window()) w->NotePainted(this);
  QPoint child_origin = r.topLeft() + ContentOffset();
  QRect child_clip = visible.intersected(ClientArea().translated(r.topLeft()));
  for (Node* c : children_) {
    if (!c->raised_) c->PaintTree(p, child_clip, child_origin + c->rect_.topLeft());
  }
  PaintOverlay(p, r, visible);
  p.restore();
}

void Node::PaintOwnContent(QPainter& p, const QRect& r) {
  ComPtr<IUnknown> hold(Outer());
  ComPtr<ILWCanvas> canvas = MakePaintCanvas(&p, r);
  LWEvent e;
  e.id = FrameEvent::kCanvasPaint;
  e.x = r.width();
  e.y = r.height();
  e.canvas = canvas.get();
  SendEvent(e);
  // A handler that kept the canvas finds it closed.
  EndPaintCanvas(canvas.get());
}

QPoint Node::WindowOrigin() const {
  QPoint o = rect_.topLeft();
  // A part of its parent (a scroll view's bar) does not move with the parent's content.
  for (const Node *c = this, *n = parent_; n; c = n, n = n->parent_) {
    o += n->rect_.topLeft() + (c->is_part_ ? QPoint() : n->ContentOffset());
  }
  // The root's own place is the window's client origin.
  const Node* root = this;
  while (root->parent_) root = root->parent_;
  return o - root->rect_.topLeft();
}

WindowNode* Node::Window() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return const_cast<Node*>(n)->AsWindow();
}

}  // namespace lw
