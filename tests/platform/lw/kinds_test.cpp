// The basic kinds under real input: buttons, check boxes, edits, and handlers
// that close their own window.

#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "platform/com/object.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;

// Sends key, mouse and input-method events to a window's widget and checks what the controls do
// with them: which events they raise, where the focus goes and what text they hold. Most tests
// build a few controls, put them in a window and connect them to a Listener, whose handlers record
// what they hear or act on the window from inside a click. The events are delivered at once, so a
// check can follow directly after the input. Widgets are deleted later than their windows close,
// so the tests that count them let go of the window first and then run the pending deletions.
inline constexpr Key<bool> kChecked{u"bChecked"};
inline constexpr Key<DWORD> kKey{u"key"};

// Collects what the controls report and holds the window and the row that some handlers act on.
// The sink is built with this object's address, so a Listener has to stay where it was made and
// must not be copied or moved.
struct Listener {
  void OnCheck(IMVData* r) { checks.push_back(r->Value(kChecked)); }
  void OnEditKey(IMVData* r) { keys.push_back(r->Value(kKey)); }
  void OnChanged(IMVData*) { ++changes; }
  // Runs while the window is still delivering the click, so the window has to survive being closed
  // by its own event.
  void OnCloseClick(IMVData*) { window->CloseWindow(FALSE); }
  // The parent is asked for at the time of the click, then the row is taken out and the listener's
  // reference dropped, all while the row's own click is still on its way.
  void OnRemoveClick(IMVData*) {
    ComPtr<ILWFrame> parent;
    QueryAs<ILWFrame>(row.get())->GetParent(parent.Put());
    parent->RemoveChild(row.get());
    row.Reset();
  }
  // The click waits in a loop of its own, as a menu or a message box does, and the window is closed
  // from inside that loop (by the host, a timer); the loop then turns a few more times.
  void OnWaitingClick(IMVData*) {
    // A QPointer turns null when its widget is destroyed, which is how the end of this method
    // tells whether the widget lived through the loop.
    QPointer<QWidget> widget = lw::Node::From(window.get())->AsWindow()->widget();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      window->CloseWindow(FALSE);
      // Two more zero timers, one inside the other, keep the loop turning after the close. Qt runs
      // a deferred deletion asked for inside a nested loop in that same loop, so a plain
      // deleteLater at the close would have destroyed the widget before quit is reached.
      QTimer::singleShot(0, &loop, [&] { QTimer::singleShot(0, &loop, &QEventLoop::quit); });
    });
    loop.exec();
    // Read before the handler returns, since the widget may rightly go once the click is over.
    kept_in_loop = !widget.isNull();
  }
  bool kept_in_loop = false;
  std::vector<bool> checks;
  std::vector<DWORD> keys;
  int changes = 0;
  ComPtr<ILWWindow> window;
  ComPtr<ILWElement> row;
  // Declared last and so destroyed first, while the members that its handlers use still exist.
  CControlEventSink<Listener> events{this};
};

// Sends a press and a release, both handled before the call returns. Text has to be passed for
// keys that write something, as the key code alone carries none. Shift+Tab is sent as Key_Tab with
// the Shift modifier, not as Key_Backtab.
void Type(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &up);
}

TEST_F(LwTest, ACheckBoxRaisesItsEventOnlyOnARealChange) {
  auto box = Util::LW::Create<ILWCheckButton>();
  box->SetText(u"Remember me");
  box->SetAnchor(u"TOPLEFT");
  auto win = Window(nullptr, 200, 60);
  win->AddChild(box.get());
  Listener l;
  l.events.Connect(box.get(), ControlEvent::kCheckChanged, &Listener::OnCheck);
  Click(win.get(), box.get());  // the user ticks it
  box->SetCheck(TRUE);          // already ticked: nothing
  box->SetCheck(FALSE);         // code clears it: told
  // Starts as the opposite of the expected answer, so a GetCheck that wrote nothing would fail the
  // test.
  BOOL checked = TRUE;
  box->GetCheck(&checked);
  EXPECT_FALSE(checked);
  // Three changes were asked for and two took place: the click gave true, the repeated TRUE gave
  // nothing, and the FALSE gave false.
  EXPECT_EQ(l.checks, (std::vector<bool>{true, false}));
  win->CloseWindow(FALSE);
}

TEST_F(LwTest, AnEditTakesKeysInputMethodsAndReportsChangesAndSpecialKeys) {
  auto edit = Util::LW::Create<ILWEdit>();
  edit->SetDefaultText(u"Search");
  edit->SetSize(160, 28);
  edit->SetMaxLength(8);
  auto win = Window(nullptr, 200, 60);
  win->AddChild(edit.get());
  Listener l;
  l.events.Connect(edit.get(), ControlEvent::kEditKey, &Listener::OnEditKey);
  l.events.Connect(edit.get(), ControlEvent::kEditChanged, &Listener::OnChanged);
  Click(win.get(), edit.get());
  BOOL focused = FALSE;
  edit->HasFocus(&focused);
  // Keys go to the focused element, so nothing below would mean anything if the click had not
  // given the edit the focus.
  ASSERT_TRUE(focused);
  QWidget* w = Widget(win.get());
  Type(w, Qt::Key_H, QStringLiteral("h"));
  Type(w, Qt::Key_I, QStringLiteral("i"));
  QInputMethodEvent ime(QString(), {});
  // Both characters arrive in one commit, as they do from an input method, and count as one
  // change.
  ime.setCommitString(u"\u4F60\u597D"_qs);
  QCoreApplication::sendEvent(w, &ime);
  // The text is now "hi" and two Chinese characters with the caret at the end. Left puts the caret
  // between those two, and Backspace then removes the first of them.
  Type(w, Qt::Key_Left);
  Type(w, Qt::Key_Backspace);
  std::u16string text;
  edit->GetText(&text);
  EXPECT_EQ(text, u"hi\u597D");
  Type(w, Qt::Key_Return);
  Type(w, Qt::Key_Down);
  // Only Return (13) and Down (40) are reported as special keys; Left and Backspace are handled by
  // the edit itself and do not appear.
  EXPECT_EQ(l.keys, (std::vector<DWORD>{13, 40}));
  // One each for h, i, the commit and the Backspace. Moving the caret is no change.
  EXPECT_EQ(l.changes, 4);
  edit->SetText(u"0123456789");  // from code: told too, and cut to the limit
  edit->GetText(&text);
  EXPECT_EQ(text, u"01234567");
  EXPECT_EQ(l.changes, 5);
  // Selects the characters at 2 and 3 of "01234567". Replacing "23" with "-" gives "01-4567" and
  // leaves an empty selection behind the new character, at 3.
  edit->SetSel(2, 4);
  edit->ReplaceSel(u"-");
  edit->GetText(&text);
  EXPECT_EQ(text, u"01-4567");
  LONG a = 0, b = 0;
  edit->GetSel(&a, &b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
  win->CloseWindow(FALSE);
}

TEST_F(LwTest, HandlersCloseTheirOwnWindowOrRemoveTheirOwnRow) {
  // Only the difference from this count matters, so widgets that were alive before the test do not
  // disturb it.
  int before = lw::WindowNode::LiveWidgets();
  Listener l;
  {
    auto list = Util::LW::Create<ILWPanel>();
    auto close = Util::LW::Create<ILWButton>();
    close->SetSize(50, 20);
    auto remove = Util::LW::Create<ILWButton>();
    remove->SetSize(50, 20);
    list->AddChild(close.get());
    list->AddChild(remove.get());
    l.window = Window(list.get(), 200, 100);
    l.row = QueryAs<ILWElement>(remove.get());
    l.events.Connect(close.get(), ControlEvent::kClick, &Listener::OnCloseClick);
    l.events.Connect(remove.get(), ControlEvent::kClick, &Listener::OnRemoveClick);
    // A plain pointer is enough here, because l.window keeps its reference until after this block.
    ILWWindow* win = l.window.get();
    // The row is removed first: the close button must still work in a window whose other button
    // went away during its own click.
    Click(win, remove.get());
    EXPECT_FALSE(l.row);
    DWORD n = 0;
    list->GetChildCount(&n);
    EXPECT_EQ(n, 1u);
    Click(win, close.get());
    BOOL closed = FALSE;
    win->IsClosed(&closed);
    EXPECT_TRUE(closed);
  }
  // The block has released the controls, so this drops the test's last hold on the window. The
  // deletion it leaves behind is only posted, and as no event loop runs here it has to be carried
  // out by hand before the widgets are counted.
  l.window.Reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(lw::WindowNode::LiveWidgets(), before);
}

}  // namespace

namespace {

// Notes the x value of each visibility event, 0 for hidden and 1 for shown. It does not look at
// the sender, so it should be attached only to the element of interest.
class VisibilityEar final : public com::Object<ILWFrameListener> {
 public:
  HRESULT OnNotify(ILWElement*, LWEvent* e, BOOL*, LRESULT*) override {
    if (e->id == FrameEvent::kVisibilityChanged) seen.push_back(e->x);
    return S_OK;
  }
  std::vector<LONG> seen;
};

TEST_F(LwTest, PlainRowsTellClicksAndChildrenHearTheirVisibilityChange) {
  auto list = Util::LW::Create<ILWPanel>();
  auto row = Util::LW::Create<ILWControl>();
  row->SetSize(100, 30);
  auto inner = Util::LW::Create<ILWControl>();
  inner->SetSize(10, 10);
  row->AddChild(inner.get());
  list->AddChild(row.get());
  auto win = Window(list.get(), 200, 100);
  Listener l;
  // The row is a plain control and no button, yet a click on it must raise the same event.
  // OnChanged serves merely as a counter.
  l.events.Connect(row.get(), ControlEvent::kClick, &Listener::OnChanged);
  Click(win.get(), row.get());
  EXPECT_EQ(l.changes, 1);

  auto ear = com::Make<VisibilityEar>();
  QueryAs<ILWListenerHost>(inner.get())->AddListener(ear.get());
  // Only the row is hidden and shown, while the listener sits on the child inside it: the child
  // must hear of a change made to its parent.
  row->SetHidden(TRUE);
  row->SetHidden(FALSE);
  EXPECT_EQ(ear->seen, (std::vector<LONG>{0, 1}));
  win->CloseWindow(FALSE);
}

}  // namespace

namespace {

TEST_F(LwTest, TabWalksTheFocusThroughTheEditsAndButtons) {
  auto panel = Util::LW::Create<ILWPanel>();
  auto first = Util::LW::Create<ILWEdit>();
  auto label = Util::LW::Create<ILWControl>();  // takes no focus
  auto second = Util::LW::Create<ILWEdit>();
  // The casts give the list one element type, since a braced list of different pointer types would
  // not compile.
  for (ILWControl* c : {static_cast<ILWControl*>(first.get()), label.get(), static_cast<ILWControl*>(second.get())}) {
    c->SetSize(100, 24);
    panel->AddChild(c);
  }
  auto win = Window(panel.get(), 200, 100);
  // The walk is first, second, first again and, with Shift, back round to second. The label
  // between the edits is passed over each time.
  first->SetFocus();
  QWidget* w = Widget(win.get());
  Type(w, Qt::Key_Tab);
  BOOL has = FALSE;
  second->HasFocus(&has);
  EXPECT_TRUE(has);
  Type(w, Qt::Key_Tab);  // round again
  first->HasFocus(&has);
  EXPECT_TRUE(has);
  Type(w, Qt::Key_Tab, {}, Qt::ShiftModifier);
  second->HasFocus(&has);
  EXPECT_TRUE(has);
  win->CloseWindow(FALSE);
}

// An element taken out of the tab order is passed over by Tab and Shift+Tab, yet still takes a click,
// and Tab from it goes on to the stops on either side; a plain control put in the order is visited.
TEST_F(LwTest, TabPassesOverWhatIsNoTabStopAndGoesOnFromItAfterAClick) {
  auto panel = Util::LW::Create<ILWPanel>();
  auto first = Util::LW::Create<ILWEdit>();
  auto skipped = Util::LW::Create<ILWEdit>();
  auto plain = Util::LW::Create<ILWControl>();
  auto last = Util::LW::Create<ILWEdit>();
  // Both settings turn a default round: an edit is a stop unless told otherwise, and a plain
  // control is none.
  skipped->SetTabStop(FALSE);
  plain->SetTabStop(TRUE);
  const std::vector<ILWControl*> all{first.get(), skipped.get(), plain.get(), last.get()};
  LONG top = 0;
  for (ILWControl* c : all) {
    // Stacks four rows of 20 from 0 to 80 without overlap, so the clicks below land on the element
    // they are meant for.
    c->SetWindowPos(0, top, 100, top + 20);
    top += 20;
    panel->AddChild(c);
  }
  auto win = Window(panel.get(), 200, 100);
  QWidget* w = Widget(win.get());
  // Gives the first element that says it has the focus, or null when none does; that would fail
  // every comparison below.
  auto focused = [&] {
    for (ILWControl* c : all) {
      BOOL has = FALSE;
      c->HasFocus(&has);
      if (has) return c;
    }
    return static_cast<ILWControl*>(nullptr);
  };
  struct Step {
    ILWControl* from;
    Qt::KeyboardModifiers mods;
    ILWControl* to;
  };
  // With the skipped edit left out, the order is first, plain, last. The third step wraps forward
  // from the end and the fifth wraps backward from the start.
  const Step steps[] = {
      {first.get(), {}, plain.get()},
      {plain.get(), {}, last.get()},
      {last.get(), {}, first.get()},
      {plain.get(), Qt::ShiftModifier, first.get()},
      {first.get(), Qt::ShiftModifier, last.get()},
  };
  for (const Step& s : steps) {
    // Each step sets its own starting point, so one that fails does not upset those after it.
    s.from->SetFocus();
    Type(w, Qt::Key_Tab, {}, s.mods);
    EXPECT_EQ(focused(), s.to) << "from element " << (std::find(all.begin(), all.end(), s.from) - all.begin());
  }
  // The click gives the focus to an element outside the tab order. Its place among its siblings
  // still counts: from there Tab goes on to plain, and Shift+Tab goes back to first.
  Click(win.get(), skipped.get());
  EXPECT_EQ(focused(), skipped.get());
  Type(w, Qt::Key_Tab);
  EXPECT_EQ(focused(), plain.get());
  Click(win.get(), skipped.get());
  Type(w, Qt::Key_Tab, {}, Qt::ShiftModifier);
  EXPECT_EQ(focused(), first.get());
  win->CloseWindow(FALSE);
}

bool HasFocus(ILWControl* c) {
  BOOL has = FALSE;
  c->HasFocus(&has);
  return has != FALSE;
}

// A dialog's keys: Tab reaches the check box and the buttons, which a click leaves unfocused; Space flips the box
// and presses a button as a click would (its parent hears it); Enter in the edit presses the default button, Escape
// the cancel one, and a window with neither closes on Escape when asked to.
TEST_F(LwTest, TabSpaceEnterAndEscapeWorkADialogAsADesktopUserExpects) {
  auto panel = Util::LW::Create<ILWPanel>();
  auto edit = Util::LW::Create<ILWEdit>();
  auto box = Util::LW::Create<ILWCheckButton>();
  auto ok = Util::LW::Create<ILWButton>();
  auto cancel = Util::LW::Create<ILWButton>();
  box->SetText(u"Remember");
  // The window's defaultButton and cancelButton attributes refer to the buttons by these names, so
  // the two must match.
  QueryAs<ILWElement>(ok.get())->SetName(u"OkBtn");
  QueryAs<ILWElement>(cancel.get())->SetName(u"CancelBtn");
  for (ILWControl* c : {static_cast<ILWControl*>(edit.get()), static_cast<ILWControl*>(box.get()),
                        static_cast<ILWControl*>(ok.get()), static_cast<ILWControl*>(cancel.get())}) {
    c->SetSize(100, 24);
    panel->AddChild(c);
  }
  auto win = Window(panel.get(), 200, 140);
  QueryAs<ILWElement>(win.get())->SetAttribute(u"defaultButton", u"OkBtn");
  QueryAs<ILWElement>(win.get())->SetAttribute(u"cancelButton", u"CancelBtn");
  Listener l;
  l.events.Connect(ok.get(), ControlEvent::kClick, &Listener::OnChanged);
  int cancels = 0, heard = 0;
  auto on_cancel = lw::MakeControlEventRelay([&](DWORD, ILWElement*, IMVData*) {
    ++cancels;
    return S_OK;
  });
  QueryAs<ILWControlEvents>(cancel.get())->AdviseEvent(ToId(ControlEvent::kClick), on_cancel.get());
  // Listens on the panel and not on a button, to show that a click also reaches the parent.
  auto parent_ear = lw::MakeFrameRelay([&](ILWElement*, LWEvent* e, BOOL*, LRESULT*) {
    if (e->id == FrameEvent::kClick) ++heard;
    return S_OK;
  });
  QueryAs<ILWListenerHost>(panel.get())->AddListener(parent_ear.get());
  QWidget* w = Widget(win.get());

  Click(win.get(), QueryAs<ILWElement>(edit.get()).get());
  Click(win.get(), QueryAs<ILWElement>(ok.get()).get());
  EXPECT_EQ(l.changes, 1);
  EXPECT_TRUE(HasFocus(edit.get())) << "a click on a button leaves the focus in the edit";
  Type(w, Qt::Key_Tab);
  EXPECT_TRUE(HasFocus(box.get())) << "Tab goes on to the check box";
  Type(w, Qt::Key_Space, " ");
  BOOL checked = FALSE;
  box->GetCheck(&checked);
  EXPECT_TRUE(checked);
  Type(w, Qt::Key_Tab);
  EXPECT_TRUE(HasFocus(ok.get()));
  // Reset, because the mouse click on the same button may have been counted already; only the
  // press of Space is to be measured.
  heard = 0;
  Type(w, Qt::Key_Space, " ");
  EXPECT_EQ(l.changes, 2);
  EXPECT_EQ(heard, 1) << "the press is a click to the button's parent too";
  Type(w, Qt::Key_Tab);
  EXPECT_TRUE(HasFocus(cancel.get()));

  edit->SetFocus();
  Type(w, Qt::Key_Return, "\r");
  EXPECT_EQ(l.changes, 3) << "Enter in the edit presses the default button";
  Type(w, Qt::Key_Escape);
  EXPECT_EQ(cancels, 1) << "Escape the cancel button";
  BOOL closed = TRUE;
  win->IsClosed(&closed);
  EXPECT_FALSE(closed) << "which closes nothing by itself";
  QueryAs<ILWElement>(win.get())->SetAttribute(u"cancelButton", u"");
  QueryAs<ILWElement>(win.get())->SetAttribute(u"escapeCloses", u"true");
  Type(w, Qt::Key_Escape);
  win->IsClosed(&closed);
  EXPECT_TRUE(closed) << "without a cancel button, Escape closes the window when asked to";
  // The last Escape has closed the window, so no CloseWindow is needed. Both lambdas refer to
  // local counters, so the relays must not call them once the test has returned.
  lw::ResetRelay(on_cancel.get());
  lw::ResetRelay(parent_ear.get());
}

// A press on a view's content gives the view the keys; one on a button in it leaves them in the edit.
TEST_F(LwTest, APressOnAViewsContentFocusesTheViewAndOneOnAButtonInItDoesNot) {
  auto view = Util::LW::Create<ILWScrollView>();
  auto edit = Util::LW::Create<ILWEdit>();
  auto button = Util::LW::Create<ILWButton>();
  auto text = Util::LW::Create<ILWStatic>();
  text->SetText(u"A row");
  for (ILWControl* c : {static_cast<ILWControl*>(edit.get()), static_cast<ILWControl*>(button.get()),
                        static_cast<ILWControl*>(text.get())}) {
    c->SetSize(100, 24);
    view->AddChild(c);
  }
  auto win = Window(view.get(), 200, 120);
  // The edit gets the focus first, so that the click on the button has something to leave alone.
  // Only then does the click on the text move the focus to the view.
  Click(win.get(), QueryAs<ILWElement>(edit.get()).get());
  Click(win.get(), QueryAs<ILWElement>(button.get()).get());
  EXPECT_TRUE(HasFocus(edit.get()));
  Click(win.get(), QueryAs<ILWElement>(text.get()).get());
  EXPECT_TRUE(HasFocus(view.get())) << "the row's view takes the keys";
  EXPECT_FALSE(HasFocus(edit.get()));
  win->CloseWindow(FALSE);
}

TEST_F(LwTest, AnElementKeepsEachOfItsTextsApartAndAnEmptyOneClearsIt) {
  using Set = HRESULT (ILWFrame::*)(std::u16string_view);
  using Get = HRESULT (ILWFrame::*)(std::u16string*);
  // Pairs a setter with its getter as member pointers, so that one loop can try every text against
  // all the others.
  struct Text {
    Set set;
    Get get;
    std::u16string value;
  };
  const Text texts[] = {{&ILWFrame::SetToolTip, &ILWFrame::GetToolTip, u"Open the profile"},
                        {&ILWFrame::SetUserString, &ILWFrame::GetUserString, u"row 7"},
                        {&ILWFrame::SetAnchor, &ILWFrame::GetAnchor, u"TOPLEFT,RIGHT"},
                        {&ILWFrame::SetFrameText, &ILWFrame::GetFrameText, u"a title longer than a short string"}};
  for (const Text& text : texts) {
    // A fresh element for each text, so nothing set in an earlier round can show up in this one.
    auto element = Util::LW::Create<ILWControl>();
    ILWFrame* frame = element.get();
    (frame->*text.set)(text.value);
    for (const Text& other : texts) {
      // The filler makes a getter that writes nothing fail, where an empty string would have let
      // it pass.
      std::u16string got = u"unset";
      EXPECT_EQ((frame->*other.get)(&got), S_OK);
      // Compares addresses to find the entry that was set. After SetToolTip, for instance, only
      // GetToolTip may return its text, and the other three must come back empty.
      EXPECT_EQ(got, &other == &text ? text.value : u"");
    }
    (frame->*text.set)(u"");
    std::u16string got = u"unset";
    (frame->*text.get)(&got);
    EXPECT_EQ(got, u"");
  }
}

// Deleted inside the loop, the window's widget would be touched again when the click that opened the loop returns.
TEST_F(LwTest, AWindowClosedWhileItsOwnClickWaitsInALoopGoesWhenTheClickIsDone) {
  const int before = lw::WindowNode::LiveWidgets();
  Listener l;
  auto wait = Util::LW::Create<ILWButton>();
  l.window = Window(QueryAs<ILWElement>(wait.get()).get(), 200, 100);
  l.events.Connect(wait.get(), ControlEvent::kClick, &Listener::OnWaitingClick);
  QPointer<QWidget> widget = Widget(l.window.get());
  // Returns only after the handler's own loop has ended, so the close has already happened by the
  // next line.
  Click(l.window.get(), QueryAs<ILWElement>(wait.get()).get());
  EXPECT_TRUE(l.kept_in_loop) << "deleted under its own click";
  BOOL closed = FALSE;
  l.window->IsClosed(&closed);
  // The window counts as closed although its widget was kept alive through the click: the two ends
  // are separate.
  EXPECT_TRUE(closed);
  l.window.Reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(widget.isNull());
  EXPECT_EQ(lw::WindowNode::LiveWidgets(), before);
}

}  // namespace
