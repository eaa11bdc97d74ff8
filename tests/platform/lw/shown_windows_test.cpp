// What a driver learns of the shown windows: the elements in view with their names,
// texts and places, the links of rich texts, and an element's tip that goes with
// the pointer.

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QToolTip>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/snapshot.h"
#include "platform/lw/api/text.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;

// Checks the description of the shown windows that a driver reads, and how long an element's tip
// stays up. The first test fills a window with visible, hidden and out-of-view elements, takes one
// description and looks its entries up by name. The lookups return pointers into that description,
// so it has to outlive them. The second test sends made-up help and mouse events straight to the
// window's widget, then lets the event loop run until the tip has had time to go.
inline constexpr Key<std::u16string> kContent{u"content"};
inline constexpr Key<std::u16string> kNodeLabel{u"label"};

// Windows are matched by native id, not by title. The result points into the caller's vector and
// is good only while that vector lives unchanged; null means that no entry has the id.
const LWShownWindow* WindowOf(const std::vector<LWShownWindow>& shown, ILWWindow* w) {
  UINT_PTR id = 0;
  w->GetHWND(&id);
  for (const LWShownWindow& s : shown)
    if (s.native == id) return &s;
  return nullptr;
}

// The first match wins, so a test needs distinct names. A link inside a rich text is found the
// same way, with its label as its name.
const LWShownElement* Named(const LWShownWindow& w, std::u16string_view name) {
  for (const LWShownElement& e : w.elements)
    if (e.name == name) return &e;
  return nullptr;
}

// Timers fire only while events are processed, so a plain sleep would not do. The short sleep in
// each pass keeps the loop from spinning, and the last pass may overrun the time a little.
void RunEventsFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
}

TEST_F(LwTest, ShownWindowsNameTheElementsInViewWithTheirTextsPlacesAndLinks) {
  auto column = Util::LW::Create<ILWPanel>();
  auto title = Util::LW::Create<ILWStatic>();
  auto hidden = Util::LW::Create<ILWStatic>();
  auto below = Util::LW::Create<ILWStatic>();
  auto text = Util::LW::Create<ILWRichStatic>();
  ASSERT_TRUE(column && title && hidden && below && text);
  auto win = Window(column.get(), 300, 100);
  QueryAs<ILWElement>(title.get())->SetName(u"Title");
  title->SetText(u"Hello");
  QueryAs<ILWFrame>(title.get())->SetSize(200, 20);
  QueryAs<ILWElement>(hidden.get())->SetName(u"Hidden");
  hidden->SetText(u"not shown");
  QueryAs<ILWFrame>(hidden.get())->SetHidden(TRUE);
  QueryAs<ILWElement>(text.get())->SetName(u"Message");
  text->AppendText(u"Read about ", 0, {}, {});
  ComPtr<IMVData> link = Util::Data::CreateMVData();
  // The label comes back as the name of the link's entry and from the hit test, while the content
  // is the text on show, both in the link's own entry and within the message.
  link->Set(kNodeLabel, std::u16string(u"topic:7"));
  link->Set(kContent, std::u16string(u"#Gardening#"));
  ASSERT_EQ(text->AppendNode(u"link", link.get()), S_OK);
  QueryAs<ILWFrame>(text.get())->SetSize(280, 30);
  // Past the window's bottom: not in view.
  QueryAs<ILWElement>(below.get())->SetName(u"Below");
  below->SetText(u"out of view");
  QueryAs<ILWFrame>(below.get())->SetSize(200, 20);
  QueryAs<ILWFrame>(column.get())->AddChild(QueryAs<ILWElement>(title.get()).get());
  QueryAs<ILWFrame>(column.get())->AddChild(QueryAs<ILWElement>(hidden.get()).get());
  QueryAs<ILWFrame>(column.get())->AddChild(QueryAs<ILWElement>(text.get()).get());
  auto spacer = Util::LW::Create<ILWPanel>();
  // The spacer pushes the last element out: 20 for the title, 30 for the message and 80 here put
  // its top at 130 or lower, in a window 100 high.
  QueryAs<ILWFrame>(spacer.get())->SetSize(10, 80);
  QueryAs<ILWFrame>(column.get())->AddChild(QueryAs<ILWElement>(spacer.get()).get());
  QueryAs<ILWFrame>(column.get())->AddChild(QueryAs<ILWElement>(below.get()).get());
  win->SetTitle(u"Shown");

  // Taken once the tree is complete, and kept in a named vector because w, t, message and topic
  // all point into it.
  const std::vector<LWShownWindow> shown = Util::LW::DescribeShownWindows();
  const LWShownWindow* w = WindowOf(shown, win.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title, u"Shown");
  EXPECT_EQ(w->rect.right - w->rect.left, 300);
  const LWShownElement* t = Named(*w, u"Title");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, u"Hello");
  EXPECT_EQ(t->rect.left, 0);
  EXPECT_EQ(t->rect.top, 0);
  EXPECT_EQ(t->rect.bottom, 20);
  EXPECT_EQ(Named(*w, u"Hidden"), nullptr) << "a hidden element is left out";
  EXPECT_EQ(Named(*w, u"Below"), nullptr) << "an element out of view is left out";
  const LWShownElement* message = Named(*w, u"Message");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text, u"Read about #Gardening#");
  // The link lies after the plain words, on the message's first row, and a point inside it hits the link.
  const LWShownElement* topic = Named(*w, u"topic:7");
  ASSERT_NE(topic, nullptr);
  EXPECT_EQ(topic->text, u"#Gardening#");
  // The margin of 20 shows that the link has a place of its own after the plain words, not the
  // rectangle of the whole message.
  EXPECT_GT(topic->rect.left, message->rect.left + 20);
  EXPECT_GE(topic->rect.top, message->rect.top);
  EXPECT_LE(topic->rect.bottom, message->rect.bottom);
  std::u16string label;
  // The hit test takes a point relative to the message, so the message's corner is taken off the
  // link's centre. A link from 80 to 160 in a message that starts at 10 gives x = 120 - 10 = 110.
  const POINT inside{(topic->rect.left + topic->rect.right) / 2 - message->rect.left,
                     (topic->rect.top + topic->rect.bottom) / 2 - message->rect.top};
  EXPECT_EQ(text->HitTestNode(inside, &label), S_OK);
  EXPECT_EQ(label, u"topic:7");
  win->CloseWindow(FALSE);
}

TEST_F(LwTest, AnElementsTipGoesOnceThePointerLeavesTheElement) {
  auto row = Util::LW::Create<ILWPanel>();
  auto tipped = Util::LW::Create<ILWStatic>();
  auto plain = Util::LW::Create<ILWStatic>();
  ASSERT_TRUE(row && tipped && plain);
  auto win = Window(row.get(), 300, 60);
  QueryAs<ILWPanel>(row.get())->SetFlow(kFlowRow);
  for (auto* s : {tipped.get(), plain.get()}) {
    s->SetText(u"text");
    QueryAs<ILWFrame>(s)->SetSize(100, 40);
    QueryAs<ILWFrame>(row.get())->AddChild(QueryAs<ILWElement>(s).get());
  }
  QueryAs<ILWFrame>(tipped.get())->SetToolTip(u"Click to refresh");
  QWidget* widget = Widget(win.get());
  // Two elements 100 wide and 40 high stand side by side, so x = 50 is the middle of the tipped
  // one and x = 150 the middle of the plain one.
  const QPoint on(50, 20), off(150, 20);
  // Sending the help event directly replaces the wait for a resting pointer, so the tip can be
  // checked right after the call.
  QHelpEvent help(QEvent::ToolTip, on, widget->mapToGlobal(on));
  QCoreApplication::sendEvent(widget, &help);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Click to refresh"));
  QMouseEvent move(QEvent::MouseMove, QPointF(off), QPointF(widget->mapToGlobal(off)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
  // QToolTip hides its label from a timer, not at once, so events must run before the check.
  RunEventsFor(600);
  EXPECT_FALSE(QToolTip::isVisible()) << "the tip stayed over an element without one";
  win->CloseWindow(FALSE);
}

}  // namespace
