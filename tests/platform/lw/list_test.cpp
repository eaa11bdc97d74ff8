// A long list: rows of wrapped text in a sorted panel inside a scroll view.

#include <QPixmap>

#include <QWheelEvent>
#include "platform/com/object.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;
using lwtest::PosOf;
using lwtest::SizeOf;

// Larger order values first, compared unsigned, as the item data keys are.
class ByOrder final : public com::Object<ILWCompareSink> {
 public:
  HRESULT Compare(ILWElement* a, ILWElement* b, BOOL* first) override {
    int x = 0, y = 0;
    QueryAs<ILWFrame>(a)->GetOrderValue(&x);
    QueryAs<ILWFrame>(b)->GetOrderValue(&y);
    *first = static_cast<UINT>(x) > static_cast<UINT>(y);
    ++calls;
    return S_OK;
  }
  int calls = 0;
};

class PaintCounter final : public com::Object<ILWFrameListener> {
 public:
  HRESULT OnNotify(ILWElement*, LWEvent* e, BOOL*, LRESULT*) override {
    if (e->id == FrameEvent::kPaint) ++paints;
    return S_OK;
  }
  int paints = 0;
};

TEST_F(LwTest, ThreeHundredWrappedRowsSortRewrapAndScroll) {
  auto view = Util::LW::Create<ILWScrollView>();
  auto list = Util::LW::Create<ILWPanel>();
  list->SetAnchor(u"TOPLEFT,RIGHT");
  view->AddChild(list.get());
  auto sink = com::Make<ByOrder>();
  QueryAs<ILWSortContainer>(list.get())->SetCompareSink(sink.get());
  auto win = Window(view.get(), 360, 400);

  std::vector<ComPtr<ILWStatic>> rows;
  std::vector<ComPtr<PaintCounter>> painted;
  list->BeginUpdate();
  for (int i = 0; i < 300; ++i) {
    auto row = Util::LW::Create<ILWStatic>();
    std::u16string text = u"Row " + QString::number(i).toStdU16String() + u": ";
    for (int w = 0; w < i % 7 + 3; ++w) text += u"words that wrap ";
    row->SetText(text);
    row->SetAnchor(u"TOPLEFT,RIGHT");
    row->SetOrderValue(i == 7 ? -2 : i);  // -2 is a huge unsigned key: it goes first
    auto counter = com::Make<PaintCounter>();
    QueryAs<ILWListenerHost>(row.get())->AddListener(counter.get());
    list->AddChild(row.get());
    rows.push_back(row);
    painted.push_back(counter);
  }
  int calls_before_end = sink->calls;
  list->EndUpdate();  // sorts once, here
  EXPECT_EQ(calls_before_end, 0);

  ComPtr<ILWElement> first, second, last;
  list->GetChildAt(0, first.Put());
  list->GetChildAt(1, second.Put());
  list->GetChildAt(299, last.Put());
  EXPECT_EQ(QueryAs<IUnknown>(first.get()), QueryAs<IUnknown>(rows[7].get()));
  EXPECT_EQ(QueryAs<IUnknown>(second.get()), QueryAs<IUnknown>(rows[299].get()));
  EXPECT_EQ(QueryAs<IUnknown>(last.get()), QueryAs<IUnknown>(rows[0].get()));
  EXPECT_GT(sink->calls, 0);

  // Wrapped: a long row is several lines high, and all rows are stacked.
  LONG narrow_h = SizeOf(rows[6].get()).cy;
  EXPECT_GT(narrow_h, SizeOf(rows[0].get()).cy);
  SIZE content{};
  view->GetContentSize(&content);
  EXPECT_EQ(content.cy, SizeOf(list.get()).cy);
  EXPECT_GT(content.cy, 400 * 10);

  // Only rows in view are drawn, and only they hear the paint event.
  QPixmap shot = Widget(win.get())->grab();
  int drawn = 0;
  for (auto& c : painted) drawn += c->paints > 0;
  EXPECT_GT(drawn, 3);
  EXPECT_LT(drawn, 40);
  EXPECT_EQ(painted[0]->paints, 0);  // the last row is far below

  // A wider window rewraps every row at once.
  Widget(win.get())->resize(720, 400);
  QCoreApplication::processEvents();
  EXPECT_LT(SizeOf(rows[6].get()).cy, narrow_h);
  EXPECT_EQ(SizeOf(rows[6].get()).cx, 720 - 8);  // the bar takes its room while the list overflows

  // Scrolling: +30 moves towards the top, the position clamps, the end is told.
  POINT pos{};
  view->SetScrollPos(0, 0xFFFFFF);
  view->GetScrollPos(&pos);
  SIZE view_size{};
  view->GetViewSize(&view_size);
  view->GetContentSize(&content);
  EXPECT_EQ(pos.y, content.cy - view_size.cy);
  for (auto& c : painted) c->paints = 0;
  Widget(win.get())->grab();
  EXPECT_GT(painted[0]->paints, 0);  // now the last row shows
  EXPECT_EQ(painted[299]->paints, 0);
  view->ScrollBy(0, 30);
  POINT up{};
  view->GetScrollPos(&up);
  EXPECT_EQ(up.y, pos.y - 30);
  view->ScrollBy(0, -1000000);
  view->GetScrollPos(&up);
  EXPECT_EQ(up.y, pos.y);
  win->CloseWindow(FALSE);
}

}  // namespace

namespace {

struct BarEars {
  void OnMoved(IMVData*) { ++moved; }
  void OnEnd(IMVData*) { ++ends; }
  int moved = 0, ends = 0;
  CControlEventSink<BarEars> events{this};
};

TEST_F(LwTest, TheWheelScrollsTheViewUnderThePointerAndTheBarTellsItsEnd) {
  auto view = Util::LW::Create<ILWScrollView>();
  for (int i = 0; i < 20; ++i) {
    auto row = Util::LW::Create<ILWControl>();
    row->SetSize(-1, 30);
    row->SetAnchor(u"TOPLEFT,RIGHT");
    view->AddChild(row.get());
  }
  auto win = Window(view.get(), 200, 150);
  ComPtr<ILWScrollBar> bar;
  ASSERT_EQ(view->GetScrollBar(kScrollVertical, bar.Put()), S_OK);
  BarEars ears;
  ears.events.Connect(bar.get(), ControlEvent::kScrollMoved, &BarEars::OnMoved);
  ears.events.Connect(bar.get(), ControlEvent::kScrollAtEnd, &BarEars::OnEnd);
  LONG lo = 0, hi = 0;
  bar->GetScrollRange(&lo, &hi);
  EXPECT_EQ(hi, 20 * 30 - 150);

  QWidget* w = Widget(win.get());
  QPointF at(50, 50);
  QWheelEvent down(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
  QCoreApplication::sendEvent(w, &down);
  LONG pos = 0;
  bar->GetScrollPos(&pos);
  EXPECT_GT(pos, 0);  // a notch towards the user goes down the list
  EXPECT_EQ(ears.moved, 1);
  bar->SetScrollPos(100000);
  bar->GetScrollPos(&pos);
  EXPECT_EQ(pos, hi);
  EXPECT_EQ(ears.ends, 1);
  win->CloseWindow(FALSE);
}

}  // namespace
