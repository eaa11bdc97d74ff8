/*
 * Joins a Qt top-level widget to a tree of nodes. HostWidget takes the Qt events and passes them
 * to its WindowNode, which finds the node under the pointer or with the focus and sends it LWEvent
 * records. The window keeps raw pointers to the focused, pressed and hovered nodes, so a subtree
 * that goes must first pass through ForgetSubtree. Handlers may close the window or destroy nodes
 * in the middle of an event; hence the ComPtr holds, the repeated destroyed() and widget_ tests,
 * and a widget deletion that waits for the outermost event. Close, drag and tooltip requests take
 * the same path, and painting runs back from the widget into the tree.
 */
#include "platform/lw/core/window_node.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <unordered_set>

#include "platform/lw/api/button.h"
#include "platform/lw/api/drop.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/core/values.h"

namespace lw {

namespace {

// Changed by the HostWidget constructor and destructor alone, so a widget already detached but
// still waiting for its deletion counts as live.
int g_live_widgets = 0;

// The first two keys share one record in CloseWindow: kExitProgram goes out to the listeners,
// kCancelClose is read back from it once they have run.
inline constexpr Key<bool> kExitProgram{u"bExitProgram"};
inline constexpr Key<BOOL> kCancelClose{u"bCancelClose"};
inline constexpr Key<bool> kFocusFlag{u"bFocus"};

// Translates the three modifiers the events carry; others, such as Meta or the keypad flag, are
// dropped.
DWORD Mods(Qt::KeyboardModifiers m) {
  DWORD r = 0;
  if (m & Qt::ShiftModifier) r |= kModShift;
  if (m & Qt::ControlModifier) r |= kModControl;
  if (m & Qt::AltModifier) r |= kModAlt;
  return r;
}

// The match is exact and case-sensitive. An unknown or empty name gives the arrow, which is how
// MouseMove resets the cursor over nodes that name none.
Qt::CursorShape CursorOf(const QString& name) {
  if (name == u"hand") return Qt::PointingHandCursor;
  if (name == u"ibeam") return Qt::IBeamCursor;
  if (name == u"wait") return Qt::WaitCursor;
  if (name == u"sizewe") return Qt::SizeHorCursor;
  if (name == u"sizens") return Qt::SizeVerCursor;
  if (name == u"move") return Qt::SizeAllCursor;
  return Qt::ArrowCursor;
}

// A node counts as inside its own subtree. A null n gives false, so a hit test that found nothing
// can be passed in.
bool InSubtree(Node* n, Node* root) {
  for (; n; n = n->parent()) {
    if (n == root) return true;
  }
  return false;
}

// One pairing of a Qt key with its virtual-key number, read in both directions by the two
// functions below.
struct KeyPair {
  int qt;
  DWORD vk;
};
// Order matters where a number occurs twice, since QtKeyOf takes the first match: 9 gives Key_Tab,
// not Key_Backtab, and 13 gives Key_Return, not Key_Enter.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},    {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},   {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},    {Qt::Key_Down, 40},   {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
};

}  // namespace

// Tries the table first, then the letter, digit and function-key runs by offset: Key_F5 is 4 past
// Key_F1, so it gives 112 + 4 = 116. Zero means no mapping, and Key then records no key state for
// it.
DWORD VirtualKeyOf(int k) {
  for (const auto& p : kKeys) {
    if (p.qt == k) return p.vk;
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<DWORD>(k - Qt::Key_A + 'A');
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<DWORD>(k - Qt::Key_0 + '0');
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<DWORD>(k - Qt::Key_F1 + 112);
  return 0;
}

// The way back from VirtualKeyOf: 116 gives Key_F1 + 4, which is Key_F5. Unmapped numbers give 0.
int QtKeyOf(DWORD vk) {
  for (const auto& p : kKeys) {
    if (p.vk == vk) return p.qt;
  }
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
  if (vk >= 112 && vk <= 123) return Qt::Key_F1 + static_cast<int>(vk - 112);
  return 0;
}

// ---- HostWidget ---------------------------------------------------------------

HostWidget::HostWidget(WindowNode* node, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), node_(node) {
  // The matching decrement is in the destructor, not in Detach, so the count follows real widget
  // lifetimes.
  ++g_live_widgets;
  // Without tracking, Qt reports moves only while a button is held, and hover, cursor and move
  // events would stop in between.
  setMouseTracking(true);
  // The pointer rests on a window whether or not it has the focus: a buddy list beside
  // another program still opens its cards and tips.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setFocusPolicy(Qt::StrongFocus);
  // Parts of the widget are not promised to be opaque in general; ScrollRect switches this on just
  // for the length of its scroll.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAcceptDrops(true);
}

HostWidget::~HostWidget() { --g_live_widgets; }

// Every event passes through here, so busy_ tells ReleaseWidget whether any event of this widget
// is still on the stack.
bool HostWidget::event(QEvent* e) {
  // Deleting the widget: nothing of it may be touched afterwards.
  if (e->type() == QEvent::DeferredDelete) return QWidget::event(e);
  // Counts nesting. An event delivered by a loop inside another raises it to 2, and its return to
  // 1 deletes nothing; the outer return to 0 does.
  ++busy_;
  const bool r = Handle(e);
  // Asked for only now: a loop nested in one of its events (a menu's, a message box's) would
  // otherwise delete it while that event is still under way.
  if (--busy_ == 0 && doomed_) deleteLater();
  return r;
}

// node_ is tested throughout because the widget can outlive its link to the node: ReleaseWidget
// detaches it first and may leave the deletion for later. Tooltip events end here; activation
// changes go on to QWidget as well.
bool HostWidget::Handle(QEvent* e) {
  if (e->type() == QEvent::ToolTip && node_) {
    auto* he = static_cast<QHelpEvent*>(e);
    if (!node_->ShowToolTip(he->pos(), he->globalPos())) QToolTip::hideText();
    return true;
  }
  if (e->type() == QEvent::WindowDeactivate && node_) node_->Deactivated();
  // node_ is read anew for each test, since a handler run by the node may have closed the window
  // and detached this widget.
  if (e->type() == QEvent::WindowActivate && node_) node_->Activated();
  return QWidget::event(e);
}

void HostWidget::paintEvent(QPaintEvent* e) {
  if (node_) node_->Paint(e);
}
void HostWidget::resizeEvent(QResizeEvent*) {
  if (node_) node_->Resized(size());
}
void HostWidget::moveEvent(QMoveEvent*) {
  if (node_) node_->Moved();
}
void HostWidget::showEvent(QShowEvent*) {
  if (node_) node_->Shown();
}
// A vetoed close must be ignored, or Qt would hide the widget while the node still counts as open.
// After an agreed close the widget is already detached and hidden, and busy_ keeps it alive until
// this event returns.
void HostWidget::closeEvent(QCloseEvent* e) {
  if (node_ && !node_->UserClose()) {
    e->ignore();
    return;
  }
  e->accept();
}
void HostWidget::mouseMoveEvent(QMouseEvent* e) {
  if (node_) node_->MouseMove(e->position().toPoint(), Mods(e->modifiers()));
}
void HostWidget::mousePressEvent(QMouseEvent* e) {
  if (node_) node_->MousePress(e->button(), e->position().toPoint(), Mods(e->modifiers()), false);
}
void HostWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (node_) node_->MouseRelease(e->button(), e->position().toPoint(), Mods(e->modifiers()));
}
// Qt sends this in place of the second press, so a double click reaches the node as press,
// release, press with twice set, release.
void HostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (node_) node_->MousePress(e->button(), e->position().toPoint(), Mods(e->modifiers()), true);
}
// Only the vertical turn is passed on. Qt counts it in eighths of a degree, so a common wheel
// notch of 15 degrees arrives as 120, or -120 the other way.
void HostWidget::wheelEvent(QWheelEvent* e) {
  if (node_) node_->Wheel(e->position().toPoint(), e->angleDelta().y(), Mods(e->modifiers()));
}
void HostWidget::enterEvent(QEnterEvent* e) {
  if (node_) node_->PointerEntered(e->position().toPoint(), Mods(QGuiApplication::keyboardModifiers()));
}
void HostWidget::leaveEvent(QEvent*) {
  // The pointer went on to another window or the desktop, where no move of ours tells where it is: what asks
  // for the cursor must not find it still over this window.
  const QPoint at = QCursor::pos();
  if (!rect().contains(mapFromGlobal(at))) Util::LW::SetCursorPos(POINT{at.x(), at.y()});
  if (node_) node_->PointerLeft();
}
void HostWidget::keyPressEvent(QKeyEvent* e) {
  if (node_) node_->Key(e, true);
}
void HostWidget::keyReleaseEvent(QKeyEvent* e) {
  if (node_) node_->Key(e, false);
}
void HostWidget::inputMethodEvent(QInputMethodEvent* e) {
  if (node_) node_->InputMethodEvent(e);
}
namespace {

// Files win over text. URLs that hold no local file leave the kind at kDropNone, so a dragged web
// link that also carries text arrives as kDropText. With neither, the result stays kDropNone and
// no element is offered it.
LWDropData DropDataOf(const QMimeData* mime) {
  LWDropData d;
  if (!mime) return d;
  if (mime->hasUrls()) {
    for (const QUrl& u : mime->urls()) {
      // Only local files: a dragged web address is no file.
      if (u.isLocalFile() && !u.toLocalFile().isEmpty()) d.files.push_back(ToU16(u.toLocalFile()));
    }
    if (!d.files.empty()) d.kind = kDropFileList;
  }
  if (d.kind == kDropNone && mime->hasText()) {
    d.kind = kDropText;
    d.text = ToU16(mime->text());
  }
  return d;
}

// The drop target methods take screen coordinates, whoever calls them; the node subtracts its
// ScreenOrigin again before the hit test.
POINT ScreenPoint(QWidget* w, const QPointF& local) {
  const QPoint p = w->mapToGlobal(local.toPoint());
  return {p.x(), p.y()};
}

}  // namespace

// Drags from other programs go through the window's drop target, as any caller's would.
void HostWidget::dragEnterEvent(QDragEnterEvent* e) {
  if (!node_) return;
  const LWDropData data = DropDataOf(e->mimeData());
  DWORD effect = DROPEFFECT_NONE;
  node_->DragEnter(&data, Mods(e->modifiers()), ScreenPoint(this, e->position()), &effect);
  if (effect != DROPEFFECT_NONE) e->acceptProposedAction();
}
void HostWidget::dragMoveEvent(QDragMoveEvent* e) {
  if (!node_) return;
  DWORD effect = DROPEFFECT_NONE;
  node_->DragOver(Mods(e->modifiers()), ScreenPoint(this, e->position()), &effect);
  if (effect != DROPEFFECT_NONE) {
    e->acceptProposedAction();
  } else {
    // The pointer may go from an element that takes the drag to one that does not, so a refusal is
    // stated on each move as well.
    e->ignore();
  }
}
void HostWidget::dragLeaveEvent(QDragLeaveEvent*) {
  if (node_) node_->DragLeave();
}
void HostWidget::dropEvent(QDropEvent* e) {
  if (!node_) return;
  const LWDropData data = DropDataOf(e->mimeData());
  DWORD effect = DROPEFFECT_NONE;
  node_->Drop(&data, Mods(e->modifiers()), ScreenPoint(this, e->position()), &effect);
  if (effect != DROPEFFECT_NONE) e->acceptProposedAction();
}
QVariant HostWidget::inputMethodQuery(Qt::InputMethodQuery q) const {
  return node_ ? node_->InputQuery(q) : QWidget::inputMethodQuery(q);
}
void HostWidget::focusOutEvent(QFocusEvent* e) { QWidget::focusOutEvent(e); }

// ---- WindowNode ---------------------------------------------------------------

WindowNode::WindowNode() {
  // The cast goes by way of Node to pick the ILWControl that belongs to the Node base.
  this->fwd_ = static_cast<ILWControl*>(static_cast<Node*>(this));
  // A window starts out hidden; ShowWindow clears the flag when it is first shown.
  SetHiddenQuietly(true);
}

namespace {
// The popups that Escape dismisses, in the order they were shown.
std::vector<WindowNode*>& Dismissable() {
  // One list shared by all windows. Its pointers are raw and hold nothing, so a window must take
  // itself out before it dies, as the destructor does.
  static std::vector<WindowNode*> shown;
  return shown;
}
}  // namespace

WindowNode::~WindowNode() {
  std::erase(Dismissable(), this);
  // Does nothing more than clear the node pointers if an earlier close already let the widget go.
  ReleaseWidget();
}

int WindowNode::LiveWidgets() { return g_live_widgets; }

// Each interface needs its own cast, because with several bases the pointers differ and a caller
// uses *out as exactly the interface it named. No reference is added here.
bool WindowNode::QueryExtra(REFIID iid, void** out) {
  if (com::MatchesChain<ILWWindow>(iid)) {
    *out = static_cast<ILWWindow*>(this);
  } else if (iid == ILWWindowSideA::kIid) {
    *out = static_cast<ILWWindowSideA*>(this);
  } else if (iid == ILWWindowSideB::kIid) {
    *out = static_cast<ILWWindowSideB*>(this);
  } else if (iid == IDropTarget::kIid) {
    *out = static_cast<IDropTarget*>(this);
  } else {
    return Node::QueryExtra(iid, out);
  }
  return true;
}

// Goes by the primary screen, not the one a window stands on, and falls back to 1.0 while there is
// no GUI application or screen.
qreal WindowNode::DevicePixelRatio() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* s = app->primaryScreen()) return s->devicePixelRatio();
  }
  return 1.0;
}

// Makes the widget, once in the object's life: a second call, or one after closing, gives
// E_UNEXPECTED. Title, minimum size and opacity set earlier were only stored and are applied here.
HRESULT WindowNode::Create(ILWWindowBase* owner, const RECT& screen, DWORD style) {
  if (created_ || closed_) return E_UNEXPECTED;
  // Widgets need a full QApplication; a plain QGuiApplication or none at all cannot carry them.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return E_FAIL;
  style_ = style;
  Qt::WindowFlags flags = Qt::Window;
  if (style & kWindowBorderless) flags |= Qt::FramelessWindowHint;
  if (style & kWindowTopMost) flags |= Qt::WindowStaysOnTopHint;
  if (style & kWindowTool) flags |= Qt::Tool;
  if (style & kWindowNoActivate) flags |= Qt::WindowDoesNotAcceptFocus;
  QWidget* parent_widget = nullptr;
  if (owner) {
    // An owner without a widget of its own yet leaves this window without a parent.
    if (auto* n = Node::From(owner); n && n->AsWindow()) parent_widget = n->AsWindow()->widget();
  }
  widget_ = new HostWidget(this, parent_widget, flags);
  if (style & kWindowNoActivate) widget_->setAttribute(Qt::WA_ShowWithoutActivating);
  widget_->setWindowTitle(ToQ(title_));
  if (min_size_.cx || min_size_.cy) widget_->setMinimumSize(min_size_.cx, min_size_.cy);
  if (alpha_ != 255) widget_->setWindowOpacity(alpha_ / 255.0);
  created_ = true;
  // From here the window keeps itself alive, even if its maker drops every reference. CloseWindow
  // and OnDestroying end that.
  self_hold_ = ComPtr<IUnknown>(Outer());
  if (screen.right > screen.left && screen.bottom > screen.top) {
    // The node takes its size before the widget does, so the resize event that follows finds them
    // equal and Resized sends nothing.
    Node::SetSize(screen.right - screen.left, screen.bottom - screen.top);
    widget_->setGeometry(screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top);
  } else {
    // An empty rectangle asks the tree for its own size. A tree that comes to 0 wide or high still
    // gets a widget of at least 1 pixel.
    ResolveRootSize();
    widget_->resize(std::max(1, rect().width()), std::max(1, rect().height()));
  }
  return S_OK;
}

HRESULT WindowNode::SetOuter(IUnknown* outer) {
  HRESULT hr = Node::SetOuter(outer);
  // The self reference has to move to the new outer object, which now stands for the whole and
  // whose count decides its life.
  if (self_hold_) self_hold_ = ComPtr<IUnknown>(Outer());
  return hr;
}

HRESULT WindowNode::GetStyle(DWORD* out) {
  if (!out) return E_POINTER;
  *out = style_;
  return S_OK;
}

HRESULT WindowNode::IsClosed(BOOL* out) {
  if (!out) return E_POINTER;
  *out = closed_;
  return S_OK;
}

// Shows, hides or restores, making the widget on the first show with the style stored so far and a
// size taken from the tree. A closed window cannot be shown again and gives E_FAIL.
HRESULT WindowNode::ShowWindow(int command) {
  if (!widget_) {
    if (closed_) return E_FAIL;
    // A window not made yet is hidden already: made here, it would be made without the style its maker gives it.
    if (command == kShowHide) return S_OK;
    HRESULT hr = Create(nullptr, RECT{}, style_);
    if (FAILED(hr)) return hr;
  }
  // Listeners to the events below may drop the last outside reference.
  ComPtr<IUnknown> hold(Outer());
  if (command == kShowHide) {
    // A window already hidden raises no second kWindowHidden.
    if (!widget_->isVisible()) return S_OK;
    widget_->hide();
    // Node's own SetHidden is named on purpose: this class overrides it to call ShowWindow, which
    // would lead back here.
    Node::SetHidden(TRUE);
    Raise(ControlEvent::kWindowHidden);
    return S_OK;
  }
  // Activation needs both a command that allows it and a style that does. The widget attribute
  // must be set before show(), which acts on it.
  bool activate = command != kShowNoActivate && command != kShowNA && !(style_ & kWindowNoActivate);
  widget_->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  if (command == kShowRestore && widget_->isMinimized()) widget_->showNormal();
  // Cleared before show(), because the show event runs inside that call and its handlers should
  // find the node visible.
  Node::SetHidden(FALSE);
  widget_->show();
  if (activate) {
    widget_->raise();
    widget_->activateWindow();
  }
  return S_OK;
}

// Sends the general hide and show of a node through the widget, so that the node's flag and the
// real window stay in step.
HRESULT WindowNode::SetHidden(BOOL hide) { return ShowWindow(hide ? kShowHide : kShowNormal); }

// CloseWindow reports a veto as S_FALSE. Here the call itself then counts as S_OK, and *result
// tells the outcome: 1 for closed, 0 for vetoed.
HRESULT WindowNode::CloseFrame(LRESULT* result) {
  HRESULT hr = CloseWindow(FALSE);
  if (result) *result = hr == S_OK;
  return hr == S_FALSE ? S_OK : hr;
}

// Asks first, then closes. Listeners get a record in which they may set kCancelClose; that ends
// the call with S_FALSE and the window unchanged. Closing a closed window is S_OK.
HRESULT WindowNode::CloseWindow(BOOL exit_program) {
  if (closed_) return S_OK;
  ComPtr<IUnknown> hold(Outer());
  ComPtr<IMVData> query = Util::Data::CreateMVData();
  query->Set(kExitProgram, exit_program != FALSE);
  RaiseEvent(ToId(ControlEvent::kCloseQuery), query.get());
  if (query->Value(kCancelClose, FALSE)) return S_FALSE;
  if (closed_) return S_OK;  // a listener closed it meanwhile
  // Set before the closing event and Destroy, so a handler that calls CloseWindow again returns at
  // once instead of closing twice.
  closed_ = true;
  LWEvent e;
  // Sent while the tree and the widget still stand, so handlers can read their last state.
  e.id = FrameEvent::kWindowClosing;
  SendEvent(e);
  if (auto self = OuterElement()) self->Destroy();
  ReleaseWidget();
  // Dropped last. If this was the final outside hold on the object, the local one still carries it
  // to the end of the call.
  self_hold_.Reset();
  return S_OK;
}

void WindowNode::OnDestroying() {
  closed_ = true;
  ReleaseWidget();
  // Destroy holds the object until it returns.
  self_hold_.Reset();
}

// Lets go of the widget and of every node pointer that input left behind. It may run several times
// during one close; later runs find widget_ null and stop.
void WindowNode::ReleaseWidget() {
  focus_ = pressed_ = right_pressed_ = nullptr;
  hover_.clear();
  if (!widget_) return;
  HostWidget* w = widget_;
  // Cleared before hide(), which can bring further events: code reached from there must already
  // see a window without a widget.
  widget_ = nullptr;
  // Cuts the way back to this node, so hiding or a later deletion calls nothing on an object that
  // may be gone.
  w->Detach();
  w->hide();
  // Inside one of the widget's own events it goes once the outermost of them is done.
  if (w->busy()) {
    // Deleting it here would pull the widget from under its own event function, still on the
    // stack.
    w->DeleteWhenDone();
  } else {
    delete w;
  }
}

// Gives 0 before the window is made and after it closed. Asking for winId makes Qt create the
// native window if there is none yet.
HRESULT WindowNode::GetHWND(UINT_PTR* out) {
  if (!out) return E_POINTER;
  *out = widget_ ? static_cast<UINT_PTR>(widget_->winId()) : 0;
  return S_OK;
}

HRESULT WindowNode::SetTitle(std::u16string_view title) {
  // Stored in any case, so a title set before Create is not lost.
  title_ = title;
  if (widget_) widget_->setWindowTitle(ToQ(title_));
  return S_OK;
}

HRESULT WindowNode::GetTitle(std::u16string* out) {
  if (!out) return E_POINTER;
  *out = title_;
  return S_OK;
}

// Centres over the given window, or over the work area of its own screen when there is none.
HRESULT WindowNode::CenterWindow(ILWWindowBase* over) {
  if (!widget_) return E_FAIL;
  RECT area{};
  if (over) {
    over->GetWindowRect(&area);
  } else if (QScreen* s = widget_->screen()) {
    const QRect work = s->availableGeometry();
    // A RECT ends one past its last pixel while QRect::right() is the last pixel itself, so the
    // edge is left + width: a screen 1920 wide from 0 ends at 1920, not 1919.
    area = RECT{work.left(), work.top(), work.left() + work.width(), work.top() + work.height()};
  }
  // Over a window near the screen's edge the window moves in so that it shows whole.
  const QRect g = widget_->frameGeometry();
  const RECT at = Util::LW::PlaceOver(area, SIZE{g.width(), g.height()});
  widget_->move(at.left, at.top);
  return S_OK;
}

// Makes the window at this place if there is none yet. An empty rectangle then means a size taken
// from the tree, while for an existing window it is raised to 1 by 1.
HRESULT WindowNode::MoveWindow(const RECT& r) {
  if (!widget_) {
    HRESULT hr = Create(nullptr, r, style_);
    return hr;
  }
  widget_->setGeometry(r.left, r.top, std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top));
  // A hidden window hears of its new size only when it shows; its elements take it now, so that they answer for it.
  if (!widget_->isVisible()) Resized(widget_->size());
  return S_OK;
}

// Covers the content without any native frame: the origin is the widget's inner corner and the
// size is the node's. Before the widget exists the origin counts as 0,0.
HRESULT WindowNode::GetWindowRect(RECT* out) {
  if (!out) return E_POINTER;
  QPoint o = ScreenOrigin();
  *out = RECT{o.x(), o.y(), o.x() + rect().width(), o.y() + rect().height()};
  return S_OK;
}

// The style bit is kept in step even without a widget, so a later Create makes the window topmost.
HRESULT WindowNode::SetTopMost(BOOL on) {
  if (on) {
    style_ |= kWindowTopMost;
  } else {
    style_ &= ~DWORD{kWindowTopMost};
  }
  if (!widget_) return S_OK;
  Qt::WindowFlags flags = widget_->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on != FALSE);
  if (flags == widget_->windowFlags()) return S_OK;
  // Told to the window system as the window stands: a widget given new flags hides and makes its native
  // window anew, and whoever found the window shown finds it gone.
  widget_->overrideWindowFlags(flags);
  if (QWindow* native = widget_->windowHandle()) native->setFlags(widget_->windowFlags());
  return S_OK;
}

HRESULT WindowNode::BringToFront() {
  if (!widget_) return E_FAIL;
  widget_->raise();
  // A window made never to take the focus is raised but not activated.
  if (!(style_ & kWindowNoActivate)) widget_->activateWindow();
  return S_OK;
}

HRESULT WindowNode::IsWindowVisible(BOOL* out) {
  if (!out) return E_POINTER;
  *out = widget_ && widget_->isVisible();
  return S_OK;
}

HRESULT WindowNode::IsActive(BOOL* out) {
  if (!out) return E_POINTER;
  *out = widget_ && widget_->isActiveWindow();
  return S_OK;
}

// With no focus it returns S_FALSE and a null *out. Otherwise the reference QueryInterface adds
// belongs to the caller.
HRESULT WindowNode::GetFocusElement(ILWElement** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!focus_) return S_FALSE;
  return focus_->Outer()->QueryInterface(ILWElement::kIid, reinterpret_cast<void**>(out));
}

HRESULT WindowNode::SetOwnerWindow(ILWWindowBase* owner) {
  if (!widget_) return E_FAIL;
  QWidget* parent_widget = nullptr;
  if (auto* n = Node::From(owner); n && n->AsWindow()) parent_widget = n->AsWindow()->widget();
  Qt::WindowFlags f = widget_->windowFlags();
  // The flags go along because setParent without them would turn the window into a plain child
  // inside its owner. The parent also decides whose keys reach it, since OfferToPopup looks
  // through the owner's child widgets.
  widget_->setParent(parent_widget, f);
  return S_OK;
}

// Keys of the window are handled here, others go to Node. A value that does not parse gives
// E_INVALIDARG and leaves the setting as it was.
HRESULT WindowNode::ApplyAttribute(const QString& key, const QString& v) {
  int n = 0;
  if (key == u"title") return SetTitle(ToU16(v));
  if (key == u"defaultbutton") {
    default_button_ = ToU16(v);
    return S_OK;
  }
  if (key == u"cancelbutton") {
    cancel_button_ = ToU16(v);
    return S_OK;
  }
  if (key == u"ownerkeys") {
    bool b = false;
    if (!ParseBool(v, &b)) return E_INVALIDARG;
    owner_keys_ = b;
    return S_OK;
  }
  if (key == u"escapecloses") {
    bool b = false;
    if (!ParseBool(v, &b)) return E_INVALIDARG;
    escape_closes_ = b;
    return S_OK;
  }
  if (key == u"captionheight") return ParseInt(v, &n) && n >= 0 ? SetCaptionHeight(n) : E_INVALIDARG;
  if (key == u"minwidth" || key == u"minheight") {
    // The two sides arrive one at a time and each keeps the other: a minwidth of 300 gives 300 by
    // 0, and a following minheight of 200 gives 300 by 200.
    if (!ParseInt(v, &n) || n < 0) return E_INVALIDARG;
    (key == u"minwidth" ? min_size_.cx : min_size_.cy) = n;
    return SetMinSize(min_size_);
  }
  return Node::ApplyAttribute(key, v);
}

HRESULT WindowNode::SetCaptionHeight(LONG height) {
  caption_height_ = height;
  return S_OK;
}

HRESULT WindowNode::SetMinSize(SIZE size) {
  min_size_ = size;
  if (widget_) widget_->setMinimumSize(size.cx, size.cy);
  return S_OK;
}

// Qt wants 0.0 to 1.0, so 255 is opaque and 51 becomes 0.2. The byte is kept for Create and for
// GetWindowAlpha.
HRESULT WindowNode::SetWindowAlpha(BYTE alpha) {
  alpha_ = alpha;
  if (widget_) widget_->setWindowOpacity(alpha / 255.0);
  return S_OK;
}

HRESULT WindowNode::GetWindowAlpha(BYTE* out) {
  if (!out) return E_POINTER;
  *out = alpha_;
  return S_OK;
}

// ---- For the tree -----------------------------------------------------------

QPoint WindowNode::ScreenOrigin() const { return widget_ ? widget_->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0); }

namespace {
// Beyond this many pieces, unpainted_ is widened to its bounding rectangle.
constexpr int kUnpaintedRects = 16;
// Up to this many rectangles are painted one by one, beyond it their bounding rectangle in one go.
constexpr int kPaintedRects = 4;
}  // namespace

// Asks Qt to paint r and notes it in unpainted_, which mirrors what was asked for but not yet
// drawn; ScrollRect depends on it. Requests made while painting are dropped.
void WindowNode::RepaintRect(const QRect& r) {
  if (!widget_ || in_paint_) return;
  widget_->update(r);
  unpainted_ += r.intersected(widget_->rect());
  // Kept simple: only its place after a scroll is asked of it.
  if (unpainted_.rectCount() > kUnpaintedRects) unpainted_ = unpainted_.boundingRect();
}

// Moves the pixels inside r rather than painting them anew, then asks for painting where the moved
// pixels are wrong. False means nothing was moved.
bool WindowNode::ScrollRect(const QRect& r, int dx, int dy) {
  if (!widget_ || in_paint_ || !widget_->isVisible()) return false;
  // Qt moves the pixels of a widget that paints all it is asked to, as this one does (white first); it
  // repaints whole otherwise.
  widget_->setAttribute(Qt::WA_OpaquePaintEvent, true);
  widget_->scroll(dx, dy, r);
  widget_->setAttribute(Qt::WA_OpaquePaintEvent, false);
  // What was to be painted there moved along, unpainted.
  QRegion moved = unpainted_.intersected(r).translated(dx, dy).intersected(r);
  // A raised node does not move with what lies under it: where it stands and where its pixels went are painted.
  std::vector<Node*> raised;
  // Raised nodes are painted over the tree, so their pixels are shifted along with the scrolled
  // content beneath them.
  CollectRaised(&raised);
  for (Node* n : raised) {
    const QRect at = QRect(n->WindowOrigin(), n->rect().size()) & n->RaisedClip();
    // Takes the node's own place and one scroll step to either side: for a node on rows 100 to 119
    // and a dy of -30 these are rows 100 to 119, 70 to 89 and 130 to 149, cut to r.
    for (const QRect& place : {at, at.translated(dx, dy), at.translated(-dx, -dy)}) moved += place & r;
  }
  if (!moved.isEmpty()) {
    widget_->update(moved);
    // Noted as well, so a second scroll before the next paint carries these areas along too.
    unpainted_ += moved;
  }
  return true;
}

void WindowNode::NotePainted(Node* n) {
  // Held by reference, since the list is read only after drawing has ended. Calls from outside
  // Paint are ignored.
  if (in_paint_) painted_.emplace_back(n->Outer());
}

// Draws first and tells the painted nodes afterwards. in_paint_ is up during the drawing alone, so
// repaint requests from kPaint handlers do count.
void WindowNode::Paint(QPaintEvent* e) {
  ComPtr<IUnknown> hold(Outer());
  {
    ++in_paint_;
    const QRegion& region = e->region();
    unpainted_ -= region;
    // Lives in the inner block so that it has ended before the handlers run, one of which may
    // close the window and release the widget.
    QPainter p(widget_);
    // A few rectangles (what a scroll uncovered, a bar) are painted each alone, so that
    // the rows between them are not painted for nothing.
    std::vector<Node*> raised;
    CollectRaised(&raised);
    // The order is the stacking order: white ground, then the tree, then the raised nodes, each
    // cut to its own clip.
    auto paint = [&](const QRect& r) {
      p.fillRect(r, Qt::white);
      PaintTree(p, r, QPoint(0, 0));
      for (Node* n : raised) n->PaintTree(p, r & n->RaisedClip(), n->WindowOrigin());
    };
    // Two strips at opposite edges are drawn as two small pieces. Five pieces become one pass over
    // the rectangle around them all.
    if (region.rectCount() <= kPaintedRects) {
      for (const QRect& r : region) paint(r);
    } else {
      paint(e->rect());
    }
    --in_paint_;
  }
  // Told after drawing, once each, so that a handler may change the tree.
  std::vector<ComPtr<IUnknown>> painted = std::move(painted_);
  painted_.clear();
  std::unordered_set<IUnknown*> told;
  for (auto& o : painted) {
    // A node is noted again for each rectangle it was drawn in. The held references keep the
    // addresses in told from being reused meanwhile.
    if (!told.insert(o.get()).second) continue;
    Node* n = Node::From(o.get());
    if (!n || n->destroyed()) continue;
    LWEvent ev;
    ev.id = FrameEvent::kPaint;
    n->SendEvent(ev);
  }
}

// An equal size stops here, which also ends the echo when the node was sized before its widget.
// Handlers of the begin event still see the old size, those of the end event the new one.
void WindowNode::Resized(const QSize& size) {
  if (rect().size() == size) return;
  ComPtr<IUnknown> hold(Outer());
  LWEvent begin;
  begin.id = FrameEvent::kResizeBegin;
  SendEvent(begin);
  Node::SetSize(size.width(), size.height());
  LWEvent end;
  end.id = FrameEvent::kResizeEnd;
  SendEvent(end);
}

// Moves the focus and tells both sides, the old node first. focus_ changes before anyone is told,
// so handlers that ask find the new state. A null n just takes the focus away.
void WindowNode::SetFocusNode(Node* n) {
  if (n == focus_) return;
  ComPtr<IUnknown> hold_new(n ? n->Outer() : nullptr);
  Node* old = focus_;
  focus_ = n;
  if (old) {
    ComPtr<IUnknown> hold_old(old->Outer());
    old->FocusChanged(false);
    LWEvent e;
    e.id = FrameEvent::kFocusChanged;
    e.x = 0;
    old->SendEvent(e);
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kFocusFlag, false);
    old->Raise(ControlEvent::kFocus, rec.get());
  }
  if (widget_) {
    // Works from focus_, not n, as the old node's handlers may already have moved the focus on.
    widget_->setAttribute(Qt::WA_InputMethodEnabled, focus_ && focus_->WantsInputMethod());
    if (focus_ && widget_->isVisible() && !(style_ & kWindowNoActivate)) widget_->setFocus();
    if (auto* im = QGuiApplication::inputMethod()) im->update(Qt::ImEnabled | Qt::ImCursorRectangle);
  }
  // If a handler of the old node sent the focus to a third node, that nested call has told it
  // already, and n must not hear of a focus it does not have.
  if (focus_ == n && n) {
    n->FocusChanged(true);
    LWEvent e;
    e.id = FrameEvent::kFocusChanged;
    e.x = 1;
    n->SendEvent(e);
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kFocusFlag, true);
    n->Raise(ControlEvent::kFocus, rec.get());
  }
}

// Drops the window's raw pointers into a subtree that is going. The focus is lost without focus
// events; just FocusChanged is called. With keep_capture the pressed node stays and still gets the
// moves and the release.
void WindowNode::ForgetSubtree(Node* n, bool keep_capture) {
  if (focus_ && InSubtree(focus_, n)) {
    Node* old = focus_;
    focus_ = nullptr;
    if (!old->destroyed()) old->FocusChanged(false);
  }
  if (!keep_capture && pressed_ && InSubtree(pressed_, n)) pressed_ = nullptr;
  if (right_pressed_ && InSubtree(right_pressed_, n)) right_pressed_ = nullptr;
  // A node that goes while the pointer is on it must not look hovered when it comes back, and
  // hears that the pointer left it: no later leave reaches it once the pointer moves elsewhere.
  std::vector<ComPtr<IUnknown>> left;
  // Leave events are only collected here: a handler may change hover_, which must not happen while
  // it is being walked.
  std::erase_if(hover_, [&](Node* h) {
    if (!InSubtree(h, n)) return false;
    if (!h->destroyed()) {
      h->SetHoverState(false);
      left.emplace_back(h->Outer());
    }
    return true;
  });
  for (const ComPtr<IUnknown>& held : left) {
    Node* h = Node::From(held.get());
    if (h && !h->destroyed()) h->SendEvent(MouseEvent(FrameEvent::kMouseLeave, h, QPoint(-1, -1), 0));
  }
}

// ---- Input --------------------------------------------------------------------

Node* WindowNode::HitAt(const QPoint& pos) {
  // What is raised stands over the rest, the last painted first.
  std::vector<Node*> raised;
  CollectRaised(&raised);
  for (auto it = raised.rbegin(); it != raised.rend(); ++it) {
    Node* n = *it;
    // Outside its clip a raised node is not drawn, so it takes no hits there either. A miss goes
    // on to the next raised node and at last to the plain tree.
    if (!n->RaisedClip().contains(pos)) continue;
    if (Node* hit = n->HitTestNode(pos - n->WindowOrigin())) return hit;
  }
  return HitTestNode(pos);
}

// Turns a window position into one local to the target: 50,40 with a target at 30,10 gives 20,30.
// For a node that holds the press while the pointer is elsewhere, the result may be negative or
// beyond its size.
LWEvent WindowNode::MouseEvent(FrameEvent id, Node* target, const QPoint& pos, DWORD mods) {
  LWEvent e;
  e.id = id;
  e.modifiers = mods;
  QPoint local = pos - target->WindowOrigin();
  e.x = local.x();
  e.y = local.y();
  return e;
}

// Compares the old chain of hovered nodes, innermost first, with the new one and tells just the
// difference. From one button to its neighbour in the same panel, the first gets a leave and the
// second an enter; panel and window hear nothing.
void WindowNode::UpdateHover(Node* hit, const QPoint& pos, DWORD mods) {
  std::vector<Node*> chain;
  for (Node* n = hit; n; n = n->parent()) chain.push_back(n);
  std::vector<Node*> old = hover_;
  // Replaced before any event goes out, so a handler that leads back here compares against the new
  // chain.
  hover_ = chain;
  std::vector<ComPtr<IUnknown>> holds;
  // Both chains are held throughout, because a handler may remove nodes whose turn is still to
  // come.
  holds.reserve(old.size() + chain.size());
  for (Node* n : old) holds.emplace_back(n->Outer());
  for (Node* n : chain) holds.emplace_back(n->Outer());
  for (Node* n : old) {
    if (std::find(chain.begin(), chain.end(), n) != chain.end() || n->destroyed()) continue;
    n->SetHoverState(false);
    n->SendEvent(MouseEvent(FrameEvent::kMouseLeave, n, pos, mods));
  }
  // Enters run from the outermost node inwards, the reverse of the leaves above.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Node* n = *it;
    if (std::find(old.begin(), old.end(), n) != old.end() || n->destroyed()) continue;
    n->SetHoverState(true);
    n->SendEvent(MouseEvent(FrameEvent::kMouseEnter, n, pos, mods));
  }
}

void WindowNode::MouseMove(const QPoint& pos, DWORD mods) {
  ComPtr<IUnknown> hold(Outer());
  pointer_left_ = false;
  if (widget_) {
    QPoint g = widget_->mapToGlobal(pos);
    Util::LW::SetCursorPos(POINT{g.x(), g.y()});
  }
  if (dragging_ && widget_) {
    // pos is relative to the window, which moves along, so the shift is the distance from the grab
    // point: grabbed at 40,10 and now at 45,12, a window at 100,100 goes to 105,102. No node hears
    // of moves during the drag.
    widget_->move(widget_->pos() + pos - drag_from_);
    return;
  }
  Node* hit = HitAt(pos);
  UpdateHover(hit, pos, mods);
  // A pressed node keeps receiving moves wherever the pointer is; hover still follows what lies
  // under it.
  Node* target = pressed_ ? pressed_ : hit;
  if (target && !target->destroyed()) {
    ComPtr<IUnknown> t(target->Outer());
    target->SendEvent(MouseEvent(FrameEvent::kMouseMove, target, pos, mods));
  }
  // The move handler may have closed the window.
  if (!widget_) return;
  QString cursor;
  // The innermost node that names a cursor decides; one without a name takes that of its nearest
  // ancestor.
  for (Node* n = hit; n && cursor.isEmpty(); n = n->parent()) cursor = n->cursor();
  widget_->setCursor(CursorOf(cursor));
}

// Order: the window comes to the front, the node is refreshed, the focus moves, and then the press
// itself is sent. Handlers run in between, so the hit node is tested again after each step.
void WindowNode::MousePress(Qt::MouseButton b, const QPoint& pos, DWORD mods, bool twice) {
  ComPtr<IUnknown> hold(Outer());
  Node* hit = HitAt(pos);
  if (!hit) return;
  ComPtr<IUnknown> hold_hit(hit->Outer());
  if (widget_ && !widget_->isActiveWindow()) {
    LWEvent front;
    front.id = FrameEvent::kWindowToFront;
    SendEvent(front);
    if (hit->destroyed() || !widget_) return;
  }
  if (hit->EnabledInTree()) {
    LWEvent refresh = MouseEvent(FrameEvent::kRefresh, hit, pos, mods);
    // 1 stands for the left button, 2 for the right, 0 for another.
    refresh.buttons = b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 0;
    hit->SendEvent(refresh);
    if (hit->destroyed()) return;
  }
  if (b == Qt::LeftButton) {
    // Just the bare window drags, not a child on the caption. With a caption height of 30 a press
    // at y 29 drags and one at 30 does not. A double click starts no drag.
    if (!twice && hit == this && caption_height_ > 0 && pos.y() < caption_height_) {
      dragging_ = true;
      drag_from_ = pos;
      return;
    }
    if (!hit->EnabledInTree()) return;
    pressed_ = hit;
    hit->SetPressedState(true);
    Node* f = hit;
    bool on_button = false;
    // Climbs to the nearest node that takes the focus on a press, noting whether a node passed on
    // the way asks for the focus to stay. In that case a container that takes focus from its
    // content only is left unfocused.
    for (; f && !f->FocusOnPress(); f = f->parent()) on_button = on_button || f->KeepsFocusOnPress();
    if (f && !(on_button && f->FocusFromContentOnly())) SetFocusNode(f);
    if (hit->destroyed()) return;
    if (twice) {
      // The first press and release already gave a click; without this the second release would
      // give another.
      suppress_click_ = true;
      hit->SendEvent(MouseEvent(FrameEvent::kDoubleClick, hit, pos, mods));
    } else {
      suppress_click_ = false;
      hit->SendEvent(MouseEvent(FrameEvent::kLeftDown, hit, pos, mods));
    }
  } else if (b == Qt::RightButton) {
    if (!hit->EnabledInTree()) return;
    // A right press moves neither focus nor pressed state, and is remembered apart from the left
    // one, so both buttons can be down at once.
    right_pressed_ = hit;
    hit->SendEvent(MouseEvent(twice ? FrameEvent::kRightDoubleClick : FrameEvent::kRightDown, hit, pos, mods));
  }
}

// Ends a drag or a press. The release goes to the node that got the press, even when the pointer
// has left it.
void WindowNode::MouseRelease(Qt::MouseButton b, const QPoint& pos, DWORD mods) {
  ComPtr<IUnknown> hold(Outer());
  if (b == Qt::LeftButton) {
    if (dragging_) {
      dragging_ = false;
      return;
    }
    Node* target = pressed_;
    // Cleared before the handlers run, so that none of them finds the press still open.
    pressed_ = nullptr;
    if (!target || target->destroyed()) return;
    ComPtr<IUnknown> t(target->Outer());
    target->SetPressedState(false);
    target->SendEvent(MouseEvent(FrameEvent::kLeftUp, target, pos, mods));
    if (target->destroyed() || suppress_click_) return;
    // Looked up anew because the release handler may have changed the tree. It is a click only if
    // the pointer is still over the pressed node or something inside it.
    Node* hit = HitAt(pos);
    if (hit && InSubtree(hit, target)) target->SendEvent(MouseEvent(FrameEvent::kClick, target, pos, mods));
  } else if (b == Qt::RightButton) {
    Node* target = right_pressed_;
    right_pressed_ = nullptr;
    if (!target || target->destroyed()) return;
    ComPtr<IUnknown> t(target->Outer());
    target->SendEvent(MouseEvent(FrameEvent::kRightUp, target, pos, mods));
    if (target->destroyed()) return;
    Node* hit = HitAt(pos);
    if (hit && InSubtree(hit, target)) target->SendEvent(MouseEvent(FrameEvent::kRightClick, target, pos, mods));
  }
}

// Goes to the node under the pointer, not to the focused one, and without asking whether that node
// is enabled.
void WindowNode::Wheel(const QPoint& pos, int delta, DWORD mods) {
  ComPtr<IUnknown> hold(Outer());
  // A turn tells which modifiers are held, also when their key went to another window.
  Util::LW::SetKeyState(kVkShift, (mods & kModShift) != 0);
  Util::LW::SetKeyState(kVkControl, (mods & kModControl) != 0);
  Util::LW::SetKeyState(kVkMenu, (mods & kModAlt) != 0);
  Node* hit = HitAt(pos);
  if (!hit) return;
  ComPtr<IUnknown> t(hit->Outer());
  LWEvent e = MouseEvent(FrameEvent::kWheel, hit, pos, mods);
  // x is needed for the turn, so the position moves to x2 and y2. A handler reads x as 120, say,
  // and the place from the other pair.
  e.x2 = e.x;
  e.y2 = e.y;
  e.x = delta;
  hit->SendEvent(e);
}

// The pointer may come back without a move: a tooltip or a popup over the window went
// from under it. What it rests on is hovered again, as after a move there. A window
// shown under a resting pointer waits for its first move, as before.
void WindowNode::PointerEntered(const QPoint& pos, DWORD mods) {
  ComPtr<IUnknown> hold(Outer());
  // Acts just on a return after PointerLeft, and not while a drag or press is under way, whose
  // moves have their own receiver.
  if (!pointer_left_ || dragging_ || pressed_ || !rect().contains(pos)) return;
  pointer_left_ = false;
  if (widget_) {
    const QPoint g = widget_->mapToGlobal(pos);
    Util::LW::SetCursorPos(POINT{g.x(), g.y()});
  }
  UpdateHover(HitAt(pos), pos, mods);
}

void WindowNode::PointerLeft() {
  ComPtr<IUnknown> hold(Outer());
  pointer_left_ = true;
  // A null hit makes an empty chain, so every hovered node gets its leave. pressed_ stays, so a
  // press survives the pointer going outside.
  UpdateHover(nullptr, QPoint(-1, -1), 0);
}

// Offers a key in a fixed order and stops at the first taker: a popup that asked for keys, the
// focused node, Tab, the window's Enter and Escape, and last the typed characters. A key going up
// stops after the node.
void WindowNode::Key(QKeyEvent* e, bool down) {
  ComPtr<IUnknown> hold(Outer());
  // The key state follows the real keys, modifiers included.
  Util::LW::SetKeyState(kVkShift, e->modifiers() & Qt::ShiftModifier);
  Util::LW::SetKeyState(kVkControl, e->modifiers() & Qt::ControlModifier);
  Util::LW::SetKeyState(kVkMenu, e->modifiers() & Qt::AltModifier);
  // Runs after the three modifier lines so that a modifier's own key has the last word: Qt's
  // modifiers may not yet reflect the very key this event is about.
  if (DWORD vk = VirtualKeyOf(e->key())) Util::LW::SetKeyState(static_cast<int>(vk), down);
  // A disabled element keeps the focus it had, for when it is enabled again, but takes no keys meanwhile.
  Node* target = focus_ && focus_->EnabledInTree() ? focus_ : this;
  ComPtr<IUnknown> t(target->Outer());
  LWEvent ev;
  ev.id = down ? FrameEvent::kKeyDown : FrameEvent::kKeyUp;
  ev.modifiers = Mods(e->modifiers());
  ev.x = static_cast<LONG>(VirtualKeyOf(e->key()));
  if (down && OfferToPopup(ev)) return;
  BOOL handled = FALSE;
  target->SendEvent(ev, &handled);
  if (!down || handled || target->destroyed()) return;
  // Shift+Tab comes from Qt as Key_Backtab, which also maps to 9, and walks backwards. With
  // Control or Alt held, Tab does not move the focus.
  if (ev.x == kVkTab && !(ev.modifiers & (kModControl | kModAlt))) {
    MoveFocus(!(ev.modifiers & kModShift));
    return;
  }
  if (!(ev.modifiers & (kModControl | kModAlt | kModShift)) && WindowKey(static_cast<DWORD>(ev.x))) return;
  QString text = e->text();
  if (text.isEmpty() || (ev.modifiers & (kModControl | kModAlt))) return;
  // Goes by UTF-16 units, so a character outside the basic plane, such as most emoji, arrives as
  // two events.
  for (QChar c : text) {
    // Control characters, as Backspace and Enter bring in their text, were already told as key
    // presses.
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
    LWEvent ch;
    ch.id = FrameEvent::kChar;
    ch.modifiers = ev.modifiers;
    ch.x = c.unicode();
    BOOL char_handled = FALSE;
    target->SendEvent(ch, &char_handled);
    if (target->destroyed()) return;
    if (!char_handled) {
      // A second round for a character whose kChar nobody handled.
      ch.id = FrameEvent::kCharAfter;
      target->SendEvent(ch);
    }
  }
}

// What Enter and Escape do when nothing in the tree took them: Enter presses the default button; Escape first
// dismisses a popup of this window, then presses the cancel button or closes the window as its close box would.
bool WindowNode::WindowKey(DWORD vk) {
  // False when there is no usable default button, and the key then goes on in Key.
  if (vk == kVkReturn) return PressNamed(default_button_);
  if (vk != kVkEscape) return false;
  if (DismissPopup()) return true;
  if (PressNamed(cancel_button_)) return true;
  if (!escape_closes_) return false;
  // The key counts as taken even if a listener vetoes the close.
  UserClose();
  return true;
}

// A popup of this window that asked for them (a picker over an edit) hears its keys before the focus does; what it
// takes types nothing.
bool WindowNode::OfferToPopup(LWEvent ev) {
  if (!widget_) return false;
  // Owned popups are child widgets that are windows in their own right; the isWindow test leaves
  // out embedded ones.
  for (QObject* child : widget_->children()) {
    auto* w = dynamic_cast<HostWidget*>(child);
    WindowNode* popup = w && w->isWindow() && w->isVisible() ? w->node() : nullptr;
    if (!popup || !popup->owner_keys_ || popup->closed_) continue;
    // The popup's own focused node hears the key, or the popup itself if it has none.
    Node* target = popup->focus_ ? popup->focus_ : popup;
    ComPtr<IUnknown> hold(popup->Outer()), t(target->Outer());
    BOOL handled = FALSE;
    target->SendEvent(ev, &handled);
    if (handled) return true;
  }
  return false;
}

// Presses the element only if it exists, is a button, and is visible and enabled. In each other
// case, an empty name included, it returns false and the key is free for the next step.
bool WindowNode::PressNamed(const std::u16string& name) {
  if (name.empty()) return false;
  ComPtr<ILWElement> found;
  if (FAILED(Node::FindChild(name, found.Put())) || !found) return false;
  Node* n = Node::From(found.get());
  auto button = QueryAs<ILWButton>(found.get());
  if (!n || !button || !n->Visible() || !n->EnabledInTree()) return false;
  n->ClickFromKeyboard();
  return true;
}

void WindowNode::SetDismiss(std::function<void()> dismiss) {
  dismiss_ = std::move(dismiss);
  // Removed first, so setting it again moves the window to the end as the latest, and an empty
  // function just takes it off the list.
  std::erase(Dismissable(), this);
  if (dismiss_) Dismissable().push_back(this);
}

// A popup floats over whatever window has the keys, also one with no owner: the last one shown goes first.
bool WindowNode::DismissPopup() {
  // A copy, because dismissing a popup normally changes the shared list.
  const std::vector<WindowNode*> shown = Dismissable();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    WindowNode* popup = *it;
    if (popup == this || !popup->widget_ || !popup->widget_->isVisible() || !popup->dismiss_) continue;
    ComPtr<IUnknown> hold(popup->Outer());
    // Copied before the call: it may replace or clear dismiss_, which would destroy the function
    // while it runs.
    std::function<void()> dismiss = popup->dismiss_;
    dismiss();
    return true;
  }
  return false;
}

void WindowNode::MoveFocus(bool forward) {
  // Tab walks the tab stops in tree order. A node outside that order keeps its place in the walk,
  // so Tab from an element focused by a click goes on to the stops around it.
  std::vector<Node*> order;
  size_t at = 0;  // the stops that come before the focus
  bool focus_is_stop = false;
  std::vector<Node*> stack{this};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    // Skips the whole subtree, since its children are never pushed.
    if (n->hidden() || !n->EnabledInTree()) continue;
    const bool stop = n != this && n->AcceptsFocus() && n->tab_stop();
    if (n == focus_) {
      at = order.size();
      focus_is_stop = stop;
    }
    if (stop) order.push_back(n);
    // Pushed in reverse so that the first child is popped first, which gives tree order.
    stack.insert(stack.end(), n->children().rbegin(), n->children().rend());
  }
  if (order.empty()) return;
  const size_t count = order.size();
  // With stops A, B, C and the focus on B, at is 1: forward gives 2 (C), backward 0 (A). On a node
  // between A and B that is no stop, at is also 1, but forward gives 1 (B). With no focus, at is 0
  // and backward wraps to (0 + 3 - 1) % 3 = 2, which is C.
  const size_t next = forward ? (at + (focus_is_stop ? 1 : 0)) % count : (at + count - 1) % count;
  SetFocusNode(order[next]);
}

// Passes both finished and still composing text to the focused node. The event is accepted even
// when no node wants it.
void WindowNode::InputMethodEvent(QInputMethodEvent* e) {
  ComPtr<IUnknown> hold(Outer());
  if (focus_ && focus_->EnabledInTree() && focus_->WantsInputMethod()) {
    ComPtr<IUnknown> t(focus_->Outer());
    focus_->InputMethod(e->commitString(), e->preeditString());
  }
  e->accept();
}

QVariant WindowNode::InputQuery(Qt::InputMethodQuery q) const {
  // Agrees with the keyboard path: a disabled element keeps the focus but gets no text.
  if (q == Qt::ImEnabled) return focus_ && focus_->EnabledInTree() && focus_->WantsInputMethod();
  return focus_ ? focus_->InputMethodQuery(q) : QVariant();
}

void WindowNode::Deactivated() {
  ComPtr<IUnknown> hold(Outer());
  LWEvent e;
  e.id = FrameEvent::kWindowDeactivated;
  SendEvent(e);
}

// Sent to the window node itself, which may then choose where the focus goes.
void WindowNode::Activated() {
  ComPtr<IUnknown> hold(Outer());
  LWEvent e;
  e.id = FrameEvent::kTakeFocus;
  SendEvent(e);
}

HRESULT WindowNode::DragEnter(const LWDropData* data, DWORD keys, POINT screen, DWORD* effect) {
  if (!effect) return E_POINTER;
  // Copied, because the later DragOver calls bring no data. Null data counts as nothing dragged,
  // so no effect is offered.
  dragged_ = data ? *data : LWDropData();
  return DragOver(keys, screen, effect);
}

// Offers a copy over any enabled node. Whether the data is of use to it shows only at the drop.
HRESULT WindowNode::DragOver(DWORD, POINT screen, DWORD* effect) {
  if (!effect) return E_POINTER;
  *effect = DROPEFFECT_NONE;
  if (dragged_.kind == kDropNone || closed_) return S_OK;
  Node* hit = HitAt(QPoint(screen.x, screen.y) - ScreenOrigin());
  if (hit && hit->EnabledInTree()) *effect = DROPEFFECT_COPY;
  return S_OK;
}

HRESULT WindowNode::DragLeave() {
  dragged_ = LWDropData();
  return S_OK;
}

HRESULT WindowNode::Drop(const LWDropData* data, DWORD keys, POINT screen, DWORD* effect) {
  if (!effect) return E_POINTER;
  // The drag ends here whatever comes of it; the drop works from the data passed in, not from the
  // stored copy.
  dragged_ = LWDropData();
  *effect = DROPEFFECT_NONE;
  // The copy effect is reported only when a handler took the data, so a source can tell a refused
  // drop.
  if (data && !closed_ && DropAt(QPoint(screen.x, screen.y) - ScreenOrigin(), *data, keys)) *effect = DROPEFFECT_COPY;
  return S_OK;
}

bool WindowNode::DropAt(const QPoint& pos, const LWDropData& data, DWORD keys) {
  ComPtr<IUnknown> hold(Outer());
  if (data.kind == kDropNone) return false;
  Node* hit = HitAt(pos);
  if (!hit || !hit->EnabledInTree()) return false;
  ComPtr<IUnknown> t(hit->Outer());
  LWEvent e = MouseEvent(FrameEvent::kDrop, hit, pos, keys);
  // Points at the caller's data, which need last only as long as this event. A handler that wants
  // to keep it takes a copy through ExtractDropData.
  e.drop = &data;
  BOOL handled = FALSE;
  hit->SendEvent(e, &handled);
  return handled != FALSE;
}

void WindowNode::Moved() {
  ComPtr<IUnknown> hold(Outer());
  LWEvent e;
  e.id = FrameEvent::kWindowMoved;
  SendEvent(e);
}

void WindowNode::Shown() {
  ComPtr<IUnknown> hold(Outer());
  LWEvent e;
  e.id = FrameEvent::kWindowShown;
  SendEvent(e);
}

// A veto comes back as S_FALSE and so gives false, which makes closeEvent ignore the close.
bool WindowNode::UserClose() {
  ComPtr<IUnknown> hold(Outer());
  return CloseWindow(FALSE) == S_OK;
}

// Returning false makes the widget take down any tip still showing.
bool WindowNode::ShowToolTip(const QPoint& pos, const QPoint& global) {
  ComPtr<IUnknown> hold(Outer());
  if (Node* rest = HitAt(pos)) {
    ComPtr<IUnknown> t(rest->Outer());
    // Sent before a tip is looked for, so a handler can set or change its text in time, or open
    // something of its own.
    rest->SendEvent(MouseEvent(FrameEvent::kPointerRest, rest, pos, 0));
    if (!widget_) return false;
  }
  // Hit-tested again because that handler may have changed the tree. The nearest node with a tip
  // wins, so a child without one shows its parent's.
  for (Node* n = HitAt(pos); n; n = n->parent()) {
    if (!n->tooltip().empty()) {
      // Shown as plain text: tooltips may carry outside text. It goes once the pointer leaves the element.
      QToolTip::showText(global, ToQ(n->tooltip()).toHtmlEscaped(), widget_,
                         QRect(n->WindowOrigin(), n->rect().size()));
      return true;
    }
  }
  return false;
}

}  // namespace lw

namespace Util::LW {

// Gives a drop handler its own copy of the data. *out is emptied first, so a wrong event
// (E_INVALIDARG) or a drop without data (S_FALSE) leaves nothing old in it.
HRESULT ExtractDropData(const LWEvent* event, LWDropData* out) {
  if (!event || !out) return E_POINTER;
  *out = LWDropData();
  if (event->id != FrameEvent::kDrop) return E_INVALIDARG;
  if (!event->drop || event->drop->kind == kDropNone) return S_FALSE;
  *out = *event->drop;
  return S_OK;
}

}  // namespace Util::LW
