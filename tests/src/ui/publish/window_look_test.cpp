// How a publishing window comes and goes and how its message panel is coloured,
// after the host's window effects and look: it fades in while it comes down onto
// its place and fades out while it rises when it closes itself, each in 150 ms;
// with the effects off, or without the host's services, it stands and goes at once.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>

#include "platform/com/live_objects.h"
#include "platform/lw/api/popup.h"
#include "platform/services/host_appearance.h"
#include "platform/services/window_effects.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "zimo/core/host_core.h"

namespace {

using namespace std::chrono_literals;

constexpr QRgb kPlainPanel = 0xFFFFFFFF;
constexpr QRgb kPanelBackground = 0xFFF6F7F9;  // the panel's own colour in the layout

struct Frame {
  LONG top;
  BYTE alpha;
};

class WindowLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    inputs = world.Service<ISkribInputMgr>();
    ASSERT_TRUE(inputs);
  }
  void TearDown() override { inputs->ClearAllInputWin(); }

  void Open() {
    ASSERT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), S_OK);
    window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    ASSERT_TRUE(window);
    edit = ui::Find(window.get(), u"InputMsgEdit");
    ASSERT_TRUE(edit);
  }
  // Where the window stands now and how opaque it is.
  Frame Now() {
    BYTE alpha = 0;
    QueryAs<ILWWindowSideB>(window.get())->GetWindowAlpha(&alpha);
    return {ui::NativeGeometry(window.get()).top(), alpha};
  }
  LONG Place() {
    RECT rect{};
    window->GetWindowRect(&rect);
    return rect.top;
  }
  bool Closed() {
    BOOL closed = FALSE;
    window->IsClosed(&closed);
    return closed != FALSE;
  }
  void SetAnimations(BOOL on) { ASSERT_TRUE(SUCCEEDED(world.Service<IHostWindowEffects>()->SetAnimationsOn(on))); }
  void DropService(REFIID sid) {
    world.host().core()->AddHostService(sid, [] { return ComPtr<IUnknown>(); });
  }
  // The colour of the message panel's rim, outside the edit, as the window shows it.
  QRgb PanelRim(const QString& shot) {
    RECT panel{}, at{};
    QueryAs<ILWFrame>(ui::Find(window.get(), u"MsgPanel").get())->GetRect(&panel);
    window->GetWindowRect(&at);
    const QImage image(ui::Screenshot(window.get(), shot));
    return image.pixel(panel.left - at.left + 1, panel.top - at.top + 1);
  }

  support::TestWorld world;
  ComPtr<ISkribInputMgr> inputs;
  ComPtr<ISkribInputWnd> window;
  ComPtr<ILWElement> edit;
};

TEST_F(WindowLookTest, TheWindowFadesInComingDownAndFadesOutRisingWhenItClosesItself) {
  Open();
  const Frame start = Now();
  const LONG place = Place();
  world.Advance(80ms);
  const Frame middle = Now();
  world.Advance(70ms);
  const Frame end = Now();
  EXPECT_EQ(start.alpha, 0);
  EXPECT_EQ(start.top, end.top - 80) << "it starts 80 px above its place";
  EXPECT_NEAR(middle.alpha, 136, 1);
  EXPECT_NEAR(middle.top, end.top - 38, 1);
  EXPECT_EQ(end.alpha, 255);
  EXPECT_EQ(place, end.top) << "its place is where it comes to rest, also while it comes";
  world.Advance(1s);
  EXPECT_EQ(Now().top, end.top) << "and stays there";
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_window_shown").isEmpty());

  // Esc closes it: it rises and clears, and goes when it is clear.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Escape));
  EXPECT_FALSE(Closed());
  world.Advance(80ms);
  const Frame rising = Now();
  EXPECT_NEAR(rising.alpha, 119, 1);
  EXPECT_NEAR(rising.top, end.top - 42, 1);
  EXPECT_FALSE(Closed());
  world.Advance(70ms);
  world.Settle();
  EXPECT_TRUE(Closed());
  EXPECT_NE(world.LogText().find("location & alpha"), std::string::npos);
}

TEST_F(WindowLookTest, WithoutAnimationsOrWithoutTheServiceTheWindowStandsAndGoesAtOnce) {
  for (const bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "no effects service" : "animations off");
    if (drop) {
      DropService(IHostWindowEffects::kIid);
    } else {
      SetAnimations(FALSE);
    }
    Open();
    const Frame start = Now();
    EXPECT_EQ(start.alpha, 255);
    world.Advance(150ms);
    EXPECT_EQ(Now().top, start.top);
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Escape));
    world.Settle();
    EXPECT_TRUE(Closed());
  }
}

TEST_F(WindowLookTest, TheHostsClosingOfAllWindowsDoesNotWaitForAFade) {
  com::ScopedObjectTracking tracking;
  Open();
  world.Advance(150ms);
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Escape));
  EXPECT_FALSE(Closed()) << "fading";
  inputs->ClearAllInputWin();
  EXPECT_TRUE(Closed());
  // A host that stops now runs no more timers: the fade must not be what keeps the window.
  edit.Reset();
  ComPtr<ISkribInputWnd> closed = std::move(window);
  closed.Reset();
  ui::Idle();
  EXPECT_EQ(com::LiveObjectSummary().find("CBroadcastWnd"), std::string::npos) << com::LiveObjectSummary();
  world.Advance(150ms);  // the fade's end finds nothing to do
}

TEST_F(WindowLookTest, TheMessagePanelFollowsTheHostsLookAndKeepsItsOwnWithoutTheService) {
  SetAnimations(FALSE);
  Open();
  EXPECT_EQ(PanelRim("publish_window_plain"), kPlainPanel);
  ASSERT_EQ(world.Service<IHostAppearance>()->SetPlainLook(FALSE), S_OK);
  EXPECT_EQ(PanelRim("publish_window_see_through"), kPanelBackground);
  EXPECT_EQ(world.Service<IHostAppearance>()->SetPlainLook(FALSE), S_FALSE) << "no change, no telling";
  ASSERT_EQ(world.Service<IHostAppearance>()->SetPlainLook(TRUE), S_OK);
  EXPECT_EQ(PanelRim("publish_window_plain_again"), kPlainPanel);
  inputs->ClearAllInputWin();

  DropService(IHostAppearance::kIid);
  Open();
  EXPECT_EQ(PanelRim("publish_window_no_look"), kPanelBackground);
}

TEST_F(WindowLookTest, ATipAskedForWhileTheWindowComesDownPointsAtTheButtonsFinalPlace) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("roof.png"));
  QImage picture(48, 32, QImage::Format_RGB32);
  picture.fill(QColor(200, 90, 40));
  ASSERT_TRUE(picture.save(path, "PNG"));
  // The same picture twice: the second is refused while the window opens.
  ComPtr<IMVArray> pictures = Util::Data::CreateMVArray();
  pictures->Append(path.toStdU16String());
  pictures->Append(path.toStdU16String());
  ComPtr<IMVData> extra = Util::Data::CreateMVData();
  extra->Set(InputWndKey::kImageList, pictures);
  ASSERT_EQ(inputs->Broadcast(nullptr, nullptr, extra.get()), S_OK);
  window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
  ASSERT_TRUE(window);
  auto tip = ui::TopWindow(ILWPopupTip::kIid);
  ASSERT_TRUE(tip && ui::FindByText(tip.get(), u"This picture is attached already."));
  EXPECT_LT(Now().alpha, 255) << "asked for while the window comes";
  world.Advance(150ms);
  RECT button{};
  QueryAs<ILWFrame>(ui::Find(window.get(), u"InputImage").get())->GetRect(&button);
  EXPECT_EQ(ui::NativeGeometry(tip.get()).top(), button.bottom);
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_window_refused_at_opening").isEmpty());
}

}  // namespace
