// Message boxes, popup windows and tips, driven by real input events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_window.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/manual_clock.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

inline constexpr Key<std::u16string> kCheckText{lw::msgbox::kCheckText};
inline constexpr Key<bool> kCheckResult{u"bCheckButtonRetVal"};

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }
  void TearDown() override {
    ui::Idle();
    EXPECT_EQ(ui::LiveWindows(), 0);
  }

  static int Ask(DWORD flags, std::function<void()> answer, IMVData* init = nullptr, ComPtr<IMVData>* out = nullptr) {
    auto box = Util::LW::Create<ISkribMessageBoxEx>();
    EXPECT_TRUE(box);
    if (init) box->SetUserData(init);
    ui::Later(std::move(answer));
    int result = -1;
    IMVData* rec = nullptr;
    EXPECT_EQ(box->ShowModalByFrame(nullptr, &result, out ? &rec : nullptr, u"com.mirevo.skrib:MsgBoxEx",
                                    u"Delete this message? <b>No markup</b>", u"Delete", flags),
              S_OK);
    if (out) *out = ComPtr<IMVData>::Adopt(rec);
    return result;
  }
};

TEST_F(PopupTest, MessageBoxAnswersByButtonKeyOrCode) {
  struct Case {
    DWORD flags;
    const char16_t* press;  // a button's text, or null for Escape
    int result;
  };
  const Case cases[] = {
      {0x44, u"Yes", 6},   {0x44, u"No", 7},     {0x31, u"Cancel", 2}, {0x31, u"OK", 1},
      {0x30, u"OK", 1},    {0x44, nullptr, 2},   {0x41, u"OK", 1},     {0x10, u"OK", 1},
      {0x15, u"Retry", 4}, {0x15, u"Cancel", 2}, {0x15, nullptr, 2},
  };
  for (const Case& c : cases) {
    const int got = Ask(c.flags, [&] {
      if (c.press) {
        if (!ui::AnswerDialog(c.press)) {
          ADD_FAILURE() << "no button " << QString::fromStdU16String(c.press).toStdString();
          if (auto box = ui::TopWindow(ISkribMessageBoxEx::kIid)) box->CloseWindow(FALSE);
        }
      } else {
        auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
        ASSERT_TRUE(box);
        ui::Key(ui::FindByText(box.get(), u"Cancel") ? ui::FindByText(box.get(), u"Cancel").get()
                                                     : ui::FindByText(box.get(), u"Yes").get(),
                Qt::Key_Escape);
      }
    });
    EXPECT_EQ(got, c.result) << c.flags;
  }
  // The text shows as it stands; the buttons the flags ask for are there and no others.
  Ask(0x31, [] {
    auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
    ASSERT_TRUE(box);
    EXPECT_TRUE(ui::FindByText(box.get(), u"Delete this message? <b>No markup</b>"));
    EXPECT_TRUE(ui::FindByText(box.get(), u"Cancel"));
    EXPECT_FALSE(ui::FindByText(box.get(), u"Yes"));
    ui::Screenshot(box.get(), "message_box");
    box->CloseWindow(FALSE);  // closed by code
  });
  // An error with Retry and Cancel: its icon is the error's, Retry the default that Return presses.
  EXPECT_EQ(Ask(0x15,
                [] {
                  auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
                  ASSERT_TRUE(box);
                  EXPECT_TRUE(ui::FindByText(box.get(), u"Retry"));
                  EXPECT_TRUE(ui::FindByText(box.get(), u"Cancel"));
                  EXPECT_FALSE(ui::FindByText(box.get(), u"OK"));
                  std::u16string icon;
                  ui::Find(box.get(), u"Icon").As<ILWImageStatic>()->GetImage(&icon);
                  EXPECT_NE(icon.find(u"MsgBox_Error"), std::u16string::npos);
                  ui::Screenshot(box.get(), "message_box_retry");
                  if (!ui::Key(ui::FindByText(box.get(), u"Retry").get(), Qt::Key_Return)) box->CloseWindow(FALSE);
                }),
            4);
}

TEST_F(PopupTest, MessageBoxClosedByCodeAnswersZeroAndReportsItsCheckBox) {
  ComPtr<ISkribMessageBoxEx> box = Util::LW::Create<ISkribMessageBoxEx>();
  ui::Later([box] { box->Close(); });
  int result = -1;
  ASSERT_EQ(box->ShowModalByFrame(nullptr, &result, nullptr, {}, u"Text", u"", 0x30), S_OK);
  EXPECT_EQ(result, 0);

  ComPtr<IMVData> init = Util::Data::CreateMVData();
  init->Set(kCheckText, std::u16string(u"Do not ask again"));
  ComPtr<IMVData> out;
  const int got = Ask(
      0x44,
      [] {
        auto open = ui::TopWindow(ISkribMessageBoxEx::kIid);
        ASSERT_TRUE(open);
        EXPECT_TRUE(ui::Click(ui::FindByText(open.get(), u"Do not ask again").get()));
        EXPECT_TRUE(ui::AnswerDialog(u"Yes"));
      },
      init.get(), &out);
  EXPECT_EQ(got, 6);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->Value(kCheckResult, false));
}

// A box fits inside the window it is asked over, its texts wrapping to its width; over a window too narrow for it,
// or near the screen's edge, it still shows whole on the screen.
TEST_F(PopupTest, AMessageBoxFitsItsOwnerOrShowsWholeOnTheScreen) {
  const RECT work{0, 0, 1280, 760};
  Util::LW::ScopedScreens screens({{RECT{0, 0, 1280, 800}, work}});
  struct Case {
    RECT owner;
    bool inside;  // the box fits inside the owner
  };
  const Case cases[] = {
      {RECT{80, 60, 400, 700}, true},      // the main panel
      {RECT{960, 60, 1280, 700}, true},    // the panel at the screen's right edge
      {RECT{1100, 60, 1420, 700}, false},  // the panel half past it
      {RECT{-60, 60, 120, 300}, false},    // narrower than any box, past the left edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner.left);
    auto owner = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(owner->Create(nullptr, c.owner, kWindowNormal), S_OK);
    owner->ShowWindow(kShowNormal);
    ui::Later([&] {
      auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
      ASSERT_TRUE(box);
      RECT at{};
      box->GetWindowRect(&at);
      EXPECT_GE(at.left, work.left);
      EXPECT_LE(at.right, work.right);
      if (c.inside) {
        EXPECT_GE(at.left, std::max(c.owner.left, work.left));
        EXPECT_LE(at.right, std::min(c.owner.right, work.right));
      }
      RECT text{};
      QueryAs<ILWFrame>(ui::Find(box.get(), u"Text").get())->GetWindowPos(&text);
      EXPECT_LT(text.right, at.right - at.left) << "the text wraps within the box";
      ui::Screenshot(box.get(), "message_box_fit");
      EXPECT_TRUE(ui::AnswerDialog(u"Yes"));
    });
    int result = -1;
    EXPECT_EQ(
        ComPtr<ISkribMessageBoxEx>(Util::LW::Create<ISkribMessageBoxEx>())
            ->ShowModalByFrame(QueryAs<ILWFrame>(owner.get()).get(), &result, nullptr, {},
                               u"Delete this list? Its members and followers lose it too.", u"Delete the list", 0x44),
        S_OK);
    EXPECT_EQ(result, 6);
    owner->CloseWindow(FALSE);
    ui::Idle();
  }
}

// A button's handler asks in a modal box and then closes its own window.
TEST_F(PopupTest, AHandlerClosesItsOwnWindowAfterAModalBox) {
  auto win = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(win->Create(nullptr, RECT{50, 50, 290, 170}, kWindowNormal), S_OK);
  auto button = Util::LW::Create<ILWButton>();
  button->SetText(u"Close me");
  QueryAs<ILWFrame>(button.get())->SetSize(120, 30);
  win->AddChild(QueryAs<ILWElement>(button.get()).get());
  win->ShowWindow(kShowNormal);
  int answer = -1;
  auto relay = lw::MakeControlEventRelay([&](DWORD, ILWElement*, IMVData*) {
    ui::Later([] { ui::AnswerDialog(u"Yes"); });
    answer = Ask(0x44, [] {});
    win->CloseWindow(FALSE);
    return S_OK;
  });
  QueryAs<ILWControlEvents>(button.get())->AdviseEvent(0x1003, relay.get());
  ASSERT_TRUE(ui::Click(button.get()));
  EXPECT_EQ(answer, 6);
  BOOL closed = FALSE;
  win->IsClosed(&closed);
  EXPECT_TRUE(closed);
  lw::ResetRelay(relay.get());
}

TEST_F(PopupTest, PopupsShowWithoutTheFocusHideOnAClickOutsideAndTipsOnTheirTime) {
  Taskline::ManualClock clock;
  auto owner = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(owner->Create(nullptr, RECT{100, 100, 400, 400}, kWindowNormal), S_OK);
  auto target = Util::LW::Create<ILWStatic>();
  target->SetText(u"Somewhere else");
  owner->AddChild(QueryAs<ILWElement>(target.get()).get());
  owner->ShowWindow(kShowNormal);
  QApplication::setActiveWindow(nullptr);

  auto popup = Util::LW::Create<ILWPopupWindow>();
  ASSERT_TRUE(popup);
  popup->SetSize(120, 60);
  auto label = Util::LW::Create<ILWStatic>();
  label->SetText(u"Picker");
  popup->AddChild(QueryAs<ILWElement>(label.get()).get());
  int dismissed = 0;
  auto listener = lw::MakeFrameRelay([&](ILWElement*, LWEvent* e, BOOL*, LRESULT*) {
    dismissed += e->id == FrameEvent::kWindowDeactivated;
    return S_OK;
  });
  QueryAs<ILWListenerHost>(popup.get())->AddListener(listener.get());
  ASSERT_EQ(popup->PopupAt(150, 150), S_OK);
  BOOL visible = FALSE, active = TRUE;
  popup->IsWindowVisible(&visible);
  popup->IsActive(&active);
  EXPECT_TRUE(visible);
  EXPECT_FALSE(active);
  ASSERT_TRUE(ui::Click(label.get()));  // inside: stays
  ui::Idle();
  popup->IsWindowVisible(&visible);
  EXPECT_TRUE(visible);
  ASSERT_TRUE(ui::Click(target.get()));  // outside: goes
  ui::Idle();
  popup->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);
  EXPECT_EQ(dismissed, 1);

  auto tip = Util::LW::Create<ILWPopupTip>();
  ASSERT_TRUE(tip);
  tip->SetSize(100, 30);
  tip->SetTimeout(3000);
  ASSERT_EQ(tip->ShowAt(QueryAs<ILWFrame>(target.get()).get(), POINT{300, 300}, u"BOTTOMRIGHT"), S_OK);
  RECT r{};
  tip->GetWindowRect(&r);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 300);
  tip->IsWindowVisible(&visible);
  EXPECT_TRUE(visible);
  clock.Advance(2999);
  tip->IsWindowVisible(&visible);
  EXPECT_TRUE(visible);
  clock.Advance(1);
  tip->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);

  lw::ResetRelay(listener.get());
  tip->CloseWindow(FALSE);
  popup->CloseWindow(FALSE);
  owner->CloseWindow(FALSE);
}

// The window system hands a press to the popup's native window before its widget, and the release may come after
// the loop has run: a click on the popup's content still reaches it, and the popup stays until the content decides.
TEST_F(PopupTest, AClickFromTheWindowSystemReachesThePopupsContent) {
  auto popup = Util::LW::Create<ILWPopupWindow>();
  ASSERT_TRUE(popup);
  popup->SetSize(120, 60);
  auto face = Util::LW::Create<ILWImageStatic>();
  face->SetWindowPos(10, 10, 40, 40);
  popup->AddChild(QueryAs<ILWElement>(face.get()).get());
  int clicks = 0;
  auto clicked = lw::MakeControlEventRelay([&](DWORD, ILWElement*, IMVData*) {
    ++clicks;
    return S_OK;
  });
  QueryAs<ILWControlEvents>(face.get())->AdviseEvent(ToId(ControlEvent::kClick), clicked.get());
  ASSERT_EQ(popup->PopupAt(150, 150), S_OK);
  ui::Idle();
  QWidget* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->geometry() == ui::NativeGeometry(popup.get())) shown = w;
  }
  ASSERT_TRUE(shown && shown->windowHandle());
  const QPointF at(25, 25);
  for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                      std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
    QMouseEvent e(type, at, shown->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(shown->windowHandle(), &e);
    ui::Idle();
  }
  EXPECT_EQ(clicks, 1);
  BOOL visible = FALSE;
  popup->IsWindowVisible(&visible);
  EXPECT_TRUE(visible);
  lw::ResetRelay(clicked.get());
  popup->CloseWindow(FALSE);
}

// A tip closed before its time ends that time: the pending timer would otherwise
// keep the tip, and through it the window it was shown for, until it fell due.
TEST_F(PopupTest, ATipClosedBeforeItsTimeLetsGoOfTheWindowItWasShownFor) {
  class COwner final : public lw::CLWWindowImpl<ILWWindow> {
   public:
    explicit COwner(bool* gone) : gone_(gone) {}
    ~COwner() override { *gone_ = true; }

   private:
    bool* gone_;
  };
  Taskline::ManualClock clock;
  bool gone = false;
  {
    auto owner = com::Make<COwner>(&gone);
    ASSERT_EQ(owner->Create(nullptr, RECT{100, 100, 400, 400}, kWindowNormal), S_OK);
    auto target = Util::LW::Create<ILWStatic>();
    owner->AddChild(QueryAs<ILWElement>(target.get()).get());
    owner->ShowWindow(kShowNormal);
    auto tip = Util::LW::Create<ILWPopupTip>();
    ASSERT_TRUE(tip);
    tip->SetSize(100, 30);
    tip->SetTimeout(5000);
    ASSERT_EQ(tip->ShowAt(QueryAs<ILWFrame>(target.get()).get(), POINT{150, 150}, u"TOPLEFT"), S_OK);
    tip->CloseWindow(FALSE);
    owner->CloseWindow(FALSE);
  }
  EXPECT_TRUE(gone);
  clock.Advance(5000);
  EXPECT_TRUE(gone);
}

// A popup watches for a click outside while it shows; one hidden by code, or closed while it shows, is let go.
TEST_F(PopupTest, APopupClosedWithoutAClickOutsideIsLetGo) {
  for (const bool hidden_first : {true, false}) {
    SCOPED_TRACE(hidden_first ? "hidden by code, then closed" : "closed while it shows");
    auto popup = Util::LW::Create<ILWPopupWindow>();
    ASSERT_TRUE(popup);
    popup->SetSize(120, 60);
    ASSERT_EQ(popup->PopupAt(150, 150), S_OK);
    BOOL visible = FALSE;
    popup->IsWindowVisible(&visible);
    ASSERT_TRUE(visible);
    if (hidden_first) popup->ShowWindow(kShowHide);
    popup->CloseWindow(FALSE);
    ui::Idle();
    EXPECT_EQ(popup.Detach()->Release(), 0u) << "nothing else holds it";
  }
}

// Keys go where the window system sends them, to the window with the focus. A popup without an edit of its own
// leaves the caret in the edit beneath it; a popup with one takes the keys while it shows and hands the focus
// back to the window that had it when it hides.
TEST_F(PopupTest, OnlyAPopupWithAnEditTakesTheKeysAndItGivesThemBack) {
  auto owner = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(owner->Create(nullptr, RECT{100, 100, 400, 400}, kWindowNormal), S_OK);
  auto below = Util::LW::Create<ILWEdit>();
  below->SetSize(160, 24);
  owner->AddChild(below.get());
  owner->ShowWindow(kShowNormal);
  ui::Idle();
  ASSERT_TRUE(ui::Click(below.get()));
  ASSERT_TRUE(ui::TypeToFocus(QStringLiteral("ab")));
  std::u16string text;
  below->GetText(&text);
  ASSERT_EQ(text, u"ab");

  auto area = Util::LW::Create<ILWPopupWindow>();
  area->SetSize(200, 80);
  auto place = Util::LW::Create<ILWEdit>();
  place->SetSize(160, 24);
  area->AddChild(place.get());
  for (const QString& typed : {QStringLiteral("Zhuhai"), QStringLiteral("x")}) {
    ASSERT_EQ(area->PopupAt(420, 150), S_OK);
    ui::Idle();
    BOOL active = FALSE;
    area->IsActive(&active);
    EXPECT_TRUE(active);
    ASSERT_TRUE(ui::Click(place.get()));
    ASSERT_TRUE(ui::TypeToFocus(typed));
    area->ShowWindow(kShowHide);
    ui::Idle();
    owner->IsActive(&active);
    EXPECT_TRUE(active) << "the focus went back";
  }
  place->GetText(&text);
  EXPECT_EQ(text, u"Zhuhaix");
  ASSERT_TRUE(ui::TypeToFocus(QStringLiteral("c")));
  below->GetText(&text);
  EXPECT_EQ(text, u"abc");

  auto list = Util::LW::Create<ILWPopupWindow>();
  list->SetSize(120, 60);
  auto row = Util::LW::Create<ILWStatic>();
  row->SetText(u"A suggestion");
  list->AddChild(QueryAs<ILWElement>(row.get()).get());
  list->ShowWindow(kShowHide);  // hidden before it ever showed, as a drop-down is when the text empties
  ASSERT_EQ(list->PopupAt(100, 130), S_OK);
  ui::Idle();
  ASSERT_TRUE(ui::TypeToFocus(QStringLiteral("d")));
  below->GetText(&text);
  EXPECT_EQ(text, u"abcd") << "a drop-down leaves the keys to the edit beneath";

  area->CloseWindow(FALSE);
  list->CloseWindow(FALSE);
  owner->CloseWindow(FALSE);
}

// An input window is typed into: it takes the focus and stays when a click lands
// outside it, unless it is asked to hide then.
TEST_F(PopupTest, AnInputWindowTakesTheFocusAndStaysOnAClickOutside) {
  auto owner = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(owner->Create(nullptr, RECT{100, 100, 400, 400}, kWindowNormal), S_OK);
  auto target = Util::LW::Create<ILWStatic>();
  target->SetText(u"Somewhere else");
  owner->AddChild(QueryAs<ILWElement>(target.get()).get());
  owner->ShowWindow(kShowNormal);

  auto input = Util::LW::Create<ILWPopupWindow>(lw::kInputWindowKind);
  ASSERT_TRUE(input);
  EXPECT_TRUE(QueryAs<ILWPopupWindow>(input.get()));
  input->SetSize(200, 100);
  ASSERT_EQ(input->PopupAt(420, 150), S_OK);
  ui::Idle();
  RECT r{};
  input->GetWindowRect(&r);
  EXPECT_EQ(r.left, 420);
  EXPECT_EQ(r.top, 150);
  BOOL visible = FALSE, active = FALSE;
  input->IsWindowVisible(&visible);
  input->IsActive(&active);
  EXPECT_TRUE(visible);
  EXPECT_TRUE(active);
  ASSERT_TRUE(ui::Click(target.get()));
  ui::Idle();
  input->IsWindowVisible(&visible);
  EXPECT_TRUE(visible);

  input->SetAutoHide(TRUE);
  input->ShowWindow(kShowNormal);
  ASSERT_TRUE(ui::Click(target.get()));
  ui::Idle();
  input->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);

  input->CloseWindow(FALSE);
  owner->CloseWindow(FALSE);
}

}  // namespace
