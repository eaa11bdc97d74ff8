// Windows made from layouts: size and title from the node, the close query that
// may cancel, and the order of the closing notices.

#include <QCloseEvent>
#include <QWindow>

#include "platform/com/object.h"
#include "platform/lw/api/event_sinks.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;
using lwtest::SizeOf;

inline constexpr Key<bool> kExitProgram{u"bExitProgram"};
inline constexpr Key<BOOL> kCancelClose{u"bCancelClose"};

struct Closer {
  void OnQuery(IMVData* rec) {
    exit_flags.push_back(rec->Value(kExitProgram, true));
    if (cancel) rec->Set(kCancelClose, TRUE);
    order.push_back("query");
  }
  void OnDestroyed(IMVData*) { order.push_back("destroyed"); }
  LRESULT OnClosing(LWEvent*, BOOL*) {
    order.push_back("closing");
    return 0;
  }
  bool cancel = true;
  std::vector<bool> exit_flags;
  std::vector<std::string> order;
  CControlEventSink<Closer> events{this};
  CFrameEventSink<Closer> frames{this};
};

TEST_F(LwTest, AWindowFromALayoutAsksBeforeEveryCloseAndTellsItsEnd) {
  ILWElement* made = nullptr;
  std::u16string ref = Layout("Dialog.xml", R"(<layouts>
    <Window name="Dialog" width="300" height="200" title="Settings" minWidth="200">
      <Button name="Ok" text="OK" anchor="BOTTOMRIGHT" margin="0,0,12,12" width="80" height="28"/>
    </Window></layouts>)",
                              "Dialog");
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(ref, &made, nullptr, u"", 0), S_OK);
  ComPtr<ILWWindow> win = QueryAs<ILWWindow>(made);
  made->Release();
  ASSERT_TRUE(win);
  ASSERT_EQ(win->Create(nullptr, RECT{}, kWindowNormal), S_OK);
  win->ShowWindow(kShowNormal);
  EXPECT_EQ(Widget(win.get())->size(), QSize(300, 200));
  std::u16string title;
  win->GetTitle(&title);
  EXPECT_EQ(title, u"Settings");
  ComPtr<ILWElement> ok;
  ASSERT_EQ(win->FindChild(u"Ok", ok.Put()), S_OK);
  EXPECT_EQ(lwtest::PosOf(ok.get()), (RECT{300 - 12 - 80, 200 - 12 - 28, 300 - 12, 200 - 12}));

  Closer c;
  c.events.Connect(win.get(), ControlEvent::kCloseQuery, &Closer::OnQuery);
  c.events.Connect(win.get(), ControlEvent::kDestroyed, &Closer::OnDestroyed);
  c.frames.Attach(win.get());
  c.frames.Connect(win.get(), FrameEvent::kWindowClosing, &Closer::OnClosing);
  EXPECT_EQ(win->CloseWindow(FALSE), S_FALSE);  // cancelled
  BOOL closed = TRUE;
  win->IsClosed(&closed);
  EXPECT_FALSE(closed);
  c.cancel = false;
  QCloseEvent by_user;
  QCoreApplication::sendEvent(Widget(win.get()), &by_user);  // the user's close asks too
  win->IsClosed(&closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(c.exit_flags, (std::vector<bool>{false, false}));
  EXPECT_EQ(c.order, (std::vector<std::string>{"query", "query", "closing", "destroyed"}));
  EXPECT_EQ(win->ShowWindow(kShowNormal), E_FAIL);  // closed for good
}

TEST_F(LwTest, HidingAWindowKeepsItAndTellsSo) {
  auto win = Window(nullptr, 120, 80);
  struct Ear {
    void OnHidden(IMVData*) { ++hidden; }
    int hidden = 0;
    CControlEventSink<Ear> events{this};
  } ear;
  ear.events.Connect(win.get(), ControlEvent::kWindowHidden, &Ear::OnHidden);
  QueryAs<ILWFrame>(win.get())->Show(kShowHide);
  BOOL visible = TRUE, closed = TRUE;
  win->IsWindowVisible(&visible);
  win->IsClosed(&closed);
  EXPECT_FALSE(visible);
  EXPECT_FALSE(closed);
  EXPECT_EQ(ear.hidden, 1);
  QueryAs<ILWFrame>(win.get())->Show(kShowNoActivate);
  win->IsWindowVisible(&visible);
  EXPECT_TRUE(visible);
  win->CloseWindow(FALSE);
}

// A drop-down is made top-most on every key and back as its owner is: the window stays the one shown, at its
// place, never hidden between (a native window made anew would show the user a flicker and a new window).
TEST_F(LwTest, AShownWindowMadeTopMostAndBackStaysTheWindowShownInItsPlace) {
  auto win = Window(nullptr, 120, 80);
  win->MoveWindow(RECT{40, 30, 160, 110});
  QWidget* widget = Widget(win.get());
  const QWindow* handle = widget->windowHandle();
  UINT_PTR native = 0;
  ASSERT_EQ(win->GetHWND(&native), S_OK);
  struct HideCount : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      hides += e->type() == QEvent::Hide;
      return false;
    }
    int hides = 0;
  } count;
  widget->installEventFilter(&count);
  for (BOOL on : {TRUE, FALSE, TRUE, TRUE, FALSE}) {
    SCOPED_TRACE(on);
    ASSERT_EQ(win->SetTopMost(on), S_OK);
    UINT_PTR now = 0;
    win->GetHWND(&now);
    EXPECT_EQ(now, native);
    EXPECT_EQ(widget->windowHandle(), handle);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->geometry(), QRect(40, 30, 120, 80));
    EXPECT_EQ(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on != FALSE);
    EXPECT_EQ(widget->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on != FALSE);
    DWORD style = 0;
    win->GetStyle(&style);
    EXPECT_EQ((style & kWindowTopMost) != 0, on != FALSE);
  }
  EXPECT_EQ(count.hides, 0);
  widget->removeEventFilter(&count);
  win->CloseWindow(FALSE);
}

}  // namespace
