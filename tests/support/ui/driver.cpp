/*
 * Acts on the program's windows as a person at the screen would, and reads back what they show. An
 * element is first located as a point in its native Qt widget, then mouse, key, wheel, drop or
 * input-method events are sent to that widget synchronously, so its handlers have run when a call
 * returns. Those handlers may destroy the widget, which is why sequences of events hold it weakly
 * and stop when it goes. Menus and dialogs that block their caller are answered by steps queued
 * beforehand, which run inside the nested event loop and are dropped once their test has ended.
 * Most calls return false when their target is not there, so they can serve as steps to be
 * retried.
 */
#include "support/ui/driver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>

#include <gtest/gtest.h>

#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/window_node.h"
#include "support/ui/app.h"

namespace ui {
namespace {

// Real milliseconds that AnswerFileDialog gives the accept button to become enabled before it
// gives up.
constexpr qint64 kFileCheckMs = 3000;

// The widget pointer is a bare one and holds only until the first event is sent; callers that send
// several copy it into a QPointer.
struct Place {
  QWidget* widget = nullptr;
  QPointF at;  // in the widget
};

// Where a point of an element lies in its native window.
bool Locate(IUnknown* element, QPoint at, Place* out) {
  lw::Node* n = lw::Node::From(element);
  // A destroyed or hidden element, or one whose native window is missing or hidden, fails here
  // with `out` unwritten, and the callers return false before they send anything.
  if (!n || n->destroyed() || !n->Visible()) return false;
  lw::WindowNode* w = n->Window();
  if (!w || !w->widget() || !w->widget()->isVisible()) return false;
  // One negative coordinate is enough to mean the centre: in an element of 80 by 20, both (-1, -1)
  // and (5, -1) become (40, 10). Points past the right or bottom edge are taken as given.
  if (at.x() < 0 || at.y() < 0) at = QPoint(n->rect().width() / 2, n->rect().height() / 2);
  out->widget = w->widget();
  // With the element's origin at (100, 30) in its window, the local point (40, 10) becomes (140,
  // 40).
  out->at = QPointF(n->WindowOrigin() + at);
  return true;
}

// A native child under the point, such as a web page's view, gets the events itself, as the window system sends
// them there; the window's own elements are drawn on the window.
Place Receiver(const Place& p) {
  // childAt gives the deepest visible child, or null where only the window itself lies. For a
  // direct child placed at (10, 40), the window's point (15, 60) becomes (5, 20) in the child.
  QWidget* child = p.widget->childAt(p.at.toPoint());
  if (!child) return p;
  return Place{child, child->mapFrom(p.widget, p.at)};
}

// `button` is the one that changed and `held` those down after the event: a press names its button
// in both, a release holds none, and a move changes none.
void SendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, mods);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

// Gives the rectangle of the whole native window that hosts the element, not the element's own; it
// is empty when there is no live node or no widget.
QRect NativeGeometry(IUnknown* element) {
  lw::Node* n = lw::Node::From(element);
  lw::WindowNode* w = n && !n->destroyed() ? n->Window() : nullptr;
  return w && w->widget() ? w->widget()->geometry() : QRect();
}

// An arrow also stands for an element without a live window, so a test that expects an arrow
// should first know that the element is there.
Qt::CursorShape ShownCursor(IUnknown* element) {
  lw::Node* n = lw::Node::From(element);
  lw::WindowNode* w = n && !n->destroyed() ? n->Window() : nullptr;
  return w && w->widget() ? w->widget()->cursor().shape() : Qt::ArrowCursor;
}

// Null when `root` is no ILWElement or when FindChild puts nothing out.
ComPtr<ILWElement> Find(IUnknown* root, std::u16string_view name) {
  auto e = QueryAs<ILWElement>(root);
  ComPtr<ILWElement> found;
  if (e) e->FindChild(name, found.Put());
  return found;
}

// The first interface that the element answers to decides, even when its text is empty. ILWFrame
// is asked last so that a control which is also a frame gives its own text rather than its frame
// text.
std::u16string ShownText(IUnknown* element) {
  std::u16string t;
  if (auto s = QueryAs<ILWStatic>(element)) {
    s->GetText(&t);
  } else if (auto r = QueryAs<ILWRichStatic>(element)) {
    r->GetText(&t);
  } else if (auto b = QueryAs<ILWButton>(element)) {
    b->GetText(&t);
  } else if (auto m = QueryAs<ILWMenuItem>(element)) {
    m->GetText(&t);
  } else if (auto ed = QueryAs<ILWEdit>(element)) {
    ed->GetText(&t);
  } else if (auto f = QueryAs<ILWFrame>(element)) {
    f->GetFrameText(&t);
  }
  return t;
}

// The first entry is the frame's own size, then comes one entry for each shown direct child. A
// child named ok at left 10, top 20, 80 by 24 in size, with the text Fine, reads "ok 10,20 80x24
// Fine".
std::vector<std::string> ShownParts(IUnknown* frame) {
  std::vector<std::string> out;
  auto self = QueryAs<ILWFrame>(frame);
  if (!self) return out;
  auto size = [](const RECT& r) { return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top); };
  RECT own{};
  self->GetWindowPos(&own);
  out.push_back(size(own));
  DWORD count = 0;
  self->GetChildCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<ILWElement> child;
    if (FAILED(self->GetChildAt(i, child.Put())) || !child || !IsShown(child.get())) continue;
    std::u16string name;
    child->GetName(&name);
    RECT r{};
    QueryAs<ILWFrame>(child.get())->GetWindowPos(&r);
    out.push_back(QString::fromStdU16String(name).toStdString() + " " + std::to_string(r.left) + "," +
                  std::to_string(r.top) + " " + size(r) + " " +
                  QString::fromStdU16String(ShownText(child.get())).toStdString());
  }
  // Sorting makes the result independent of the order of the children, while the frame's size
  // stays in front. The order is that of plain strings, so "a 10,0" comes before "a 9,0".
  std::sort(out.begin() + 1, out.end());
  return out;
}

// Searches level by level, so a match nearer to the root wins over a deeper one. The text must be
// equal as a whole, the root's own text is not compared, and hidden elements count too; an empty
// `text` finds the first element that shows none.
ComPtr<ILWElement> FindByText(IUnknown* root, std::u16string_view text) {
  std::deque<ComPtr<ILWFrame>> queue{QueryAs<ILWFrame>(root)};
  while (!queue.empty()) {
    ComPtr<ILWFrame> f = queue.front();
    queue.pop_front();
    if (!f) continue;
    DWORD count = 0;
    f->GetChildCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWElement> child;
      if (FAILED(f->GetChildAt(i, child.Put())) || !child) continue;
      if (ShownText(child.get()) == text) return child;
      // A child that is no frame goes in as null and is skipped when its turn comes.
      queue.push_back(child.As<ILWFrame>());
    }
  }
  return nullptr;
}

// An element laid out to no width or no height counts as not shown. Unlike Locate, this does not
// ask whether the native window is visible.
bool IsShown(IUnknown* element) {
  lw::Node* n = lw::Node::From(element);
  return n && !n->destroyed() && n->Visible() && n->rect().width() > 0 && n->rect().height() > 0;
}

// True means that the element was found and the events were sent for as long as its widget lived,
// not that anything reacted to them.
bool Click(IUnknown* element, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  Place p;
  if (!Locate(element, at, &p)) return false;
  p = Receiver(p);
  // A handler may delete the widget, for instance when a press closes a popup; the pointer is then
  // null and the remaining events are left out.
  QPointer<QWidget> w = p.widget;
  SendMouse(w, QEvent::MouseMove, p.at, Qt::NoButton, Qt::NoButton, mods);
  if (w) SendMouse(w, QEvent::MouseButtonPress, p.at, button, button, mods);
  if (w) SendMouse(w, QEvent::MouseButtonRelease, p.at, button, Qt::NoButton, mods);
  return true;
}

bool RightClick(IUnknown* element) { return Click(element, QPoint(-1, -1), Qt::RightButton); }

// Probes the text from (1, 2) in steps of 3 pixels, row by row, and returns the first point whose
// hit test names `label`; an empty label accepts the first node met. The result (-1, -1) means no
// match.
QPoint NodePoint(IUnknown* text, std::u16string_view label) {
  constexpr LONG kStep = 3;
  auto rich = QueryAs<ILWRichStatic>(text);
  auto frame = QueryAs<ILWFrame>(text);
  SIZE size{};
  if (!rich || !frame || FAILED(frame->GetSize(&size))) return QPoint(-1, -1);
  for (LONG y = 2; y < size.cy; y += kStep) {
    for (LONG x = 1; x < size.cx; x += kStep) {
      std::u16string hit;
      if (rich->HitTestNode(POINT{x, y}, &hit) == S_OK && (label.empty() || hit == label)) return QPoint(x, y);
    }
  }
  return QPoint(-1, -1);
}

bool ClickNode(IUnknown* text, std::u16string_view label) {
  const QPoint at = NodePoint(text, label);
  // The check on x matters because Click reads (-1, -1) as the centre: without it, a label that
  // was not found would still click the middle of the text.
  return at.x() >= 0 && Click(text, at);
}

// Follows the order in which Qt reports a double click: the second press arrives as
// MouseButtonDblClick, between two releases. The events go to the element's window itself, without
// the look for a native child that Click makes.
bool DoubleClick(IUnknown* element, QPoint at) {
  Place p;
  if (!Locate(element, at, &p)) return false;
  QPointer<QWidget> w = p.widget;
  SendMouse(w, QEvent::MouseButtonPress, p.at, Qt::LeftButton, Qt::LeftButton, {});
  if (w) SendMouse(w, QEvent::MouseButtonRelease, p.at, Qt::LeftButton, Qt::NoButton, {});
  if (w) SendMouse(w, QEvent::MouseButtonDblClick, p.at, Qt::LeftButton, Qt::LeftButton, {});
  if (w) SendMouse(w, QEvent::MouseButtonRelease, p.at, Qt::LeftButton, Qt::NoButton, {});
  return true;
}

bool Drop(IUnknown* element, const QStringList& files, const QString& text, QPoint at) {
  Place p;
  if (!Locate(element, at, &p)) return false;
  QPointer<QWidget> w = p.widget;
  // The drag events take the data by pointer; it outlives them here.
  QMimeData data;
  // Files take precedence: `text` is carried only when the list of files is empty.
  if (!files.isEmpty()) {
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
  } else {
    data.setText(text);
  }
  const QPoint pos = p.at.toPoint();
  QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &enter);
  // A target that refuses the enter event gets neither move nor drop, as in a real drag, and the
  // caller sees false.
  if (!w || !enter.isAccepted()) return false;
  QDragMoveEvent move(pos, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
  if (!w) return false;
  QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &drop);
  return drop.isAccepted();
}

// The tooltip request is sent directly after the move, so no hover delay has to pass.
bool Rest(IUnknown* element, QPoint at) {
  Place p;
  if (!Locate(element, at, &p)) return false;
  QPointer<QWidget> w = p.widget;
  SendMouse(w, QEvent::MouseMove, p.at, Qt::NoButton, Qt::NoButton, {});
  if (!w) return false;
  const QPoint pos = p.at.toPoint();
  QHelpEvent help(QEvent::ToolTip, pos, w->mapToGlobal(pos));
  QCoreApplication::sendEvent(w, &help);
  return true;
}

// Sends the move alone; Rest is the call that also asks for a tooltip.
bool Hover(IUnknown* element, QPoint at) {
  Place p;
  if (!Locate(element, at, &p)) return false;
  SendMouse(p.widget, QEvent::MouseMove, p.at, Qt::NoButton, Qt::NoButton, {});
  return true;
}

// The whole native window is told that the pointer has left; the element only serves to find that
// window.
bool Leave(IUnknown* element) {
  Place p;
  if (!Locate(element, QPoint(-1, -1), &p)) return false;
  QEvent e(QEvent::Leave);
  QCoreApplication::sendEvent(p.widget, &e);
  return true;
}

// Only the close event is sent, to the top-level window around the element. What follows is up to
// its handler, since the hiding that QWidget::close() does after an accepted event is not part of
// this.
bool CloseByUser(IUnknown* element) {
  Place p;
  if (!Locate(element, QPoint(-1, -1), &p)) return false;
  QCloseEvent e;
  QCoreApplication::sendEvent(p.widget->window(), &e);
  return true;
}

// Both points are located before anything is sent, so a bad end point leaves no button pressed.
// Every event goes to the widget where the drag began, as with a captured pointer. `held` runs
// with the button still down at `to`, where a test can look at the state in mid-drag.
bool Drag(IUnknown* element, QPoint from, QPoint to, const std::function<void()>& held) {
  Place a, b;
  if (!Locate(element, from, &a) || !Locate(element, to, &b)) return false;
  QPointer<QWidget> w = a.widget;
  SendMouse(w, QEvent::MouseMove, a.at, Qt::NoButton, Qt::NoButton, {});
  if (w) SendMouse(w, QEvent::MouseButtonPress, a.at, Qt::LeftButton, Qt::LeftButton, {});
  // A stop half way lets the target see the pointer travel: from (10, 10) to (50, 30) it passes
  // (30, 20).
  if (w) SendMouse(w, QEvent::MouseMove, (a.at + b.at) / 2, Qt::NoButton, Qt::LeftButton, {});
  if (w) SendMouse(w, QEvent::MouseMove, b.at, Qt::NoButton, Qt::LeftButton, {});
  if (held) held();
  if (w) SendMouse(w, QEvent::MouseButtonRelease, b.at, Qt::LeftButton, Qt::NoButton, {});
  return true;
}

// The keys go straight to the element's native window, whatever holds the focus; KeyToFocus takes
// the keyboard's way instead.
bool Key(IUnknown* element, int qt_key, Qt::KeyboardModifiers mods, const QString& text) {
  Place p;
  if (!Locate(element, QPoint(-1, -1), &p)) return false;
  QPointer<QWidget> w = p.widget;
  QKeyEvent press(QEvent::KeyPress, qt_key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  // A window that closes on the press, as on Escape, has taken the key, so this counts as success.
  if (!w) return true;
  QKeyEvent release(QEvent::KeyRelease, qt_key, mods, text);
  QCoreApplication::sendEvent(w, &release);
  return true;
}

// The Qt key that types a character, as a keyboard would report it.
int KeyOfChar(QChar c) {
  // Case is dropped here: 'c' and 'C' both give Key_A + 2, and the callers add Shift for capitals.
  // Letters and digits outside ASCII end as Key_unknown and are carried by the event's text alone.
  if (c.isLetter() && c.unicode() < 0x80) return Qt::Key_A + (c.toUpper().unicode() - 'A');
  if (c.isDigit() && c.unicode() < 0x80) return Qt::Key_0 + (c.unicode() - '0');
  if (c == ' ') return Qt::Key_Space;
  if (c == '\n') return Qt::Key_Return;
  return Qt::Key_unknown;
}

// The click at the centre comes first to give the element the focus. When the element goes away in
// the middle of the text, the result is false and the characters before that have been typed.
bool Type(IUnknown* element, const QString& text) {
  if (!Click(element)) return false;
  for (QChar c : text) {
    const Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    // The Return key carries a carriage return as its text, so a newline is sent as one.
    if (!Key(element, KeyOfChar(c), mods, c == '\n' ? QString("\r") : QString(c))) return false;
  }
  return true;
}

bool KeyToFocus(int qt_key, Qt::KeyboardModifiers mods, const QString& text) {
  // A keyboard reaches the window that has the focus; the window hands it to its focused widget.
  QPointer<QWindow> w = KeyboardWindow();
  if (!w) return false;
  QKeyEvent press(QEvent::KeyPress, qt_key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  if (!w) return true;
  QKeyEvent release(QEvent::KeyRelease, qt_key, mods, text);
  QCoreApplication::sendEvent(w, &release);
  return true;
}

// The keyboard's window is looked up again for each character, so typing follows the focus when a
// key moves it to another window.
bool TypeToFocus(const QString& text) {
  for (QChar c : text) {
    const Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    if (!KeyToFocus(KeyOfChar(c), mods, c == '\n' ? QString("\r") : QString(c))) return false;
  }
  return true;
}

// Shows `preedit` first, when there is one, and then commits. Compose stops before the commit and
// leaves the composition open.
bool InputMethod(IUnknown* element, const QString& commit, const QString& preedit) {
  Place p;
  if (!Locate(element, QPoint(-1, -1), &p)) return false;
  QPointer<QWidget> w = p.widget;
  if (!preedit.isEmpty()) {
    QInputMethodEvent pre(preedit, {});
    QCoreApplication::sendEvent(w, &pre);
  }
  if (!w) return true;
  QInputMethodEvent done;
  // The event has an empty preedit, so it ends the composition in the same step as it inserts the
  // text.
  done.setCommitString(commit);
  QCoreApplication::sendEvent(w, &done);
  return true;
}

bool Compose(IUnknown* element, const QString& preedit) {
  Place p;
  if (!Locate(element, QPoint(-1, -1), &p)) return false;
  QInputMethodEvent pre(preedit, {});
  QCoreApplication::sendEvent(p.widget, &pre);
  return true;
}

// `delta` is the vertical angle in eighths of a degree, as Qt counts it: 120 is one notch of a
// common wheel, and positive values turn it away from the user.
bool Scroll(IUnknown* element, int delta, QPoint at, Qt::KeyboardModifiers mods) {
  Place p;
  if (!Locate(element, at, &p)) return false;
  QWheelEvent e(p.at, p.widget->mapToGlobal(p.at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                false);
  QCoreApplication::sendEvent(p.widget, &e);
  return true;
}

namespace {

// Which test is running, counted up as each ends.
std::uint64_t& TestsEnded() {
  static std::uint64_t ended = 0;
  return ended;
}

// Each test that ends moves the count on, which makes the steps still queued from it stale.
class TestEnds final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override { ++TestsEnded(); }
};

// Long enough for a dialog that waits for a download on a loaded machine.
constexpr std::chrono::seconds kRetryBound{30};

// `step` returns true once it has done its work. The deadline is set once and shared by all the
// tries, so trying again does not extend it.
struct Retry {
  std::function<bool()> step;
  QDeadlineTimer deadline;
};

// A failed try queues the next one through Later, so the event loop turns in between and the
// awaited window can open. It also means that the retries stop silently when their test ends.
void RunRetry(const std::shared_ptr<Retry>& retry) {
  if (retry->step()) return;
  if (!retry->deadline.hasExpired()) {
    Later([retry] { RunRetry(retry); });
    return;
  }
  ADD_FAILURE() << "a step waited " << kRetryBound.count()
                << " s for a window that did not come or could not be answered";
  // The call that waits on an open box or dialog returns once it is gone.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
}

}  // namespace

void Later(std::function<void()> step) {
  EnsureApp();
  // A step belongs to the test that queued it. One still waiting when its test ends (for a menu or a dialog that
  // never came) would otherwise act on the next test's windows: choose in its menu, answer its dialog.
  static const bool counting = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestEnds);  // gtest owns it
    return true;
  }();
  (void)counting;
  // The count is taken when the step is queued: after 4 ended tests it carries 4, and it is
  // dropped if the count is 5 when the timer fires. The timer fires in whichever event loop runs
  // next, which may be the nested one of a menu or dialog that the caller opens right after this
  // call; so queue the step before the blocking call.
  QTimer::singleShot(0, qApp, [test = TestsEnded(), step = std::move(step)] {
    if (test == TestsEnded()) step();
  });
}

void LaterUntil(std::function<bool()> step) {
  // The 30 seconds are real time and count from this call, not from the first try.
  Later([retry = std::make_shared<Retry>(Retry{std::move(step), QDeadlineTimer(kRetryBound)})] { RunRetry(retry); });
}

void Idle() {
  // Several rounds let work that one round queues be done in the next. Deferred deletes are sent
  // explicitly because processEvents alone can leave them waiting.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

std::vector<ComPtr<ILWWindow>> TopWindows(REFIID iid) {
  std::vector<ComPtr<ILWWindow>> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* host = dynamic_cast<lw::HostWidget*>(w);
    // Passes over widgets that are not hosts of an lw window, hosts whose node is gone, and hidden
    // ones.
    if (!host || !host->node() || !host->isVisible()) continue;
    ComPtr<IUnknown> outer(host->node()->Outer());
    void* typed = nullptr;
    if (FAILED(outer->QueryInterface(iid, &typed)) || !typed) continue;
    // The query only tests whether the object has the interface; the reference it took is given
    // back at once, and `outer` keeps the object alive.
    static_cast<IUnknown*>(typed)->Release();
    found.push_back(QueryAs<ILWWindow>(outer.get()));
  }
  return found;
}

// When several visible windows have the interface, the last in Qt's list is returned; TopWindows
// gives them all.
ComPtr<ILWWindow> TopWindow(REFIID iid) {
  ComPtr<ILWWindow> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* host = dynamic_cast<lw::HostWidget*>(w);
    if (!host || !host->node() || !host->isVisible()) continue;
    ComPtr<IUnknown> outer(host->node()->Outer());
    void* typed = nullptr;
    if (FAILED(outer->QueryInterface(iid, &typed)) || !typed) continue;
    static_cast<IUnknown*>(typed)->Release();
    found = QueryAs<ILWWindow>(outer.get());
  }
  return found;
}

// Matches an element inside the window by its whole text, under the rules of FindByText, so the
// window's own title does not count. The last match wins.
ComPtr<ILWWindow> WindowShowing(std::u16string_view text) {
  ComPtr<ILWWindow> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* host = dynamic_cast<lw::HostWidget*>(w);
    if (!host || !host->node() || !host->isVisible()) continue;
    ComPtr<ILWWindow> window = QueryAs<ILWWindow>(host->node()->Outer());
    if (window && FindByText(window.get(), text)) found = window;
  }
  return found;
}

// Matches by the name of an element inside the window, not by what it shows; WindowWith does the
// same but keeps only the last match.
std::vector<ComPtr<ILWWindow>> WindowsWith(std::u16string_view name) {
  std::vector<ComPtr<ILWWindow>> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* host = dynamic_cast<lw::HostWidget*>(w);
    if (!host || !host->node() || !host->isVisible()) continue;
    ComPtr<ILWWindow> window = QueryAs<ILWWindow>(host->node()->Outer());
    if (window && Find(window.get(), name)) found.push_back(window);
  }
  return found;
}

ComPtr<ILWWindow> WindowWith(std::u16string_view name) {
  ComPtr<ILWWindow> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* host = dynamic_cast<lw::HostWidget*>(w);
    if (!host || !host->node() || !host->isVisible()) continue;
    ComPtr<ILWWindow> window = QueryAs<ILWWindow>(host->node()->Outer());
    if (window && Find(window.get(), name)) found = window;
  }
  return found;
}

// `item` is first given to FindItem and, if that finds nothing, compared with the shown texts; a
// text that belongs to something other than a menu item fails. False while no menu is open, so it
// can be a step for LaterUntil.
bool ChooseMenuItem(std::u16string_view item) {
  auto menu = QueryAs<ILWMenu>(TopWindow(ILWMenu::kIid).get());
  if (!menu) return false;
  ComPtr<ILWMenuItem> found;
  if (FAILED(menu->FindItem(item, found.Put())) || !found) {
    auto byText = FindByText(menu.get(), item);
    found = byText.As<ILWMenuItem>();
  }
  return found && Click(found.get());
}

// `button` is the button's whole text. False while no message box is open, so LaterUntil can
// repeat it.
bool AnswerDialog(std::u16string_view button) {
  auto box = TopWindow(ISkribMessageBoxEx::kIid);
  if (!box) return false;
  auto b = FindByText(box.get(), button);
  return b && Click(b.get());
}

bool AnswerFileDialog(const QString& path) {
  QFileDialog* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
  if (!dialog) return false;
  // This name and "buttonBox" below are those of the child widgets in Qt's own file dialog; a
  // dialog without them cannot be answered here.
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (!name) return false;
  auto press = [](QWidget* target, int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &up);
  };
  // An empty path cancels the dialog.
  if (path.isEmpty()) {
    press(dialog, Qt::Key_Escape, {});
    return true;
  }
  // Its completion popup would take the keys meant for the field.
  name->setCompleter(nullptr);
  // The folder is opened as a person would pick it; the name is typed.
  dialog->setDirectory(QFileInfo(path).absolutePath());
  name->setFocus();
  // With everything selected, the first typed character replaces a name that the dialog had
  // suggested.
  name->selectAll();
  for (QChar c : QFileInfo(path).fileName()) press(name, KeyOfChar(c), QString(c));
  // The dialog checks the typed name on a thread of its own before it takes Enter.
  auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
  // The first button is a fallback, replaced below by one with the accept role. An empty list
  // gives null, which ends in false further down.
  QPushButton* accept = box ? qobject_cast<QPushButton*>(box->buttons().value(0)) : nullptr;
  for (auto* b : box ? box->buttons() : QList<QAbstractButton*>())
    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = qobject_cast<QPushButton*>(b);
  QElapsedTimer waited;
  waited.start();
  // The loop has to process events, since the result of the check reaches the button through them.
  // Each turn handles events for about 10 ms and sleeps 5.
  while (accept && !accept->isEnabled() && waited.elapsed() < kFileCheckMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  if (!accept || !accept->isEnabled()) return false;
  const QPointF at = QPointF(accept->rect().center());
  // The button is a plain Qt widget and no lw element, so it gets the mouse events directly
  // instead of through Click.
  SendMouse(accept, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, {});
  SendMouse(accept, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {});
  return true;
}

// Returns the path of the picture, or an empty string when there is no window or the file could
// not be written.
QString Screenshot(IUnknown* window, const QString& name) {
  lw::Node* n = lw::Node::From(window);
  lw::WindowNode* w = n ? n->Window() : nullptr;
  if (!w || !w->widget()) return {};
  // Lets pending layout and deletions happen first, so that the picture shows the settled window.
  Idle();
  // With the skin in build/debug/bin/skin, the name menu gives build/screenshots/menu.png; the
  // folder is shared by all presets, so the same name overwrites the earlier picture.
  QDir dir(QString::fromUtf8(SkinRoot()));
  dir.cdUp();  // bin
  dir.cdUp();  // the preset's folder
  dir.cdUp();  // build
  dir.mkpath("screenshots");
  const QString path = dir.filePath("screenshots/" + name + ".png");
  return w->widget()->grab().save(path, "PNG") ? path : QString();
}

int LiveWindows() { return lw::WindowNode::LiveWidgets(); }

}  // namespace ui
