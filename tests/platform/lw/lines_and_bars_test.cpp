// The edit in several lines, scroll views that scroll sideways, controls that sit
// on a scroll bar, and rich text cut at its row limit, all in one window.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QWheelEvent>
#include <vector>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/lw/skin/theme.h"
#include "support/ui/driver.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

constexpr char kForm[] = R"(<layouts>
  <Control name="Form" background="@surface" padding="12,10,12,10">
    <Panel name="Column" anchor="TOPLEFT,RIGHT" flow="column" spacing="8">
      <Static name="Label" class="TextSecondary" text="Description" anchor="TOPLEFT,RIGHT"/>
      <Edit name="Description" class="Edit" multiline="true" anchor="TOPLEFT,RIGHT" height="64"
            defaultText="Say what the list is about"/>
      <RichStatic name="Preview" anchor="TOPLEFT,RIGHT" maxrows="2"/>
      <ScrollView name="Strip" anchor="TOPLEFT,RIGHT" height="70" hscroll="true" vscroll="false"
                  background="@surfaceAlt">
        <Panel name="Pictures" flow="row" spacing="6" padding="6,6,6,6">
          <Panel name="P1" width="90" height="44" background="#FFB8C7E8"/>
          <Panel name="P2" width="90" height="44" background="#FFE8C7B8"/>
          <Panel name="P3" width="90" height="44" background="#FFB8E8C7"/>
          <Panel name="P4" width="90" height="44" background="#FFE8E0B8"/>
        </Panel>
      </ScrollView>
      <ScrollView name="List" anchor="TOPLEFT,RIGHT" height="90" vscroll="true">
        <Panel name="Rows" anchor="TOPLEFT,RIGHT" flow="column" padding="6,4,12,4" spacing="4"/>
      </ScrollView>
    </Panel>
  </Control>
</layouts>)";

class LinesTest : public lwtest::LwTest {
 protected:
  ComPtr<ILWElement> Form() {
    ILWElement* made = nullptr;
    EXPECT_EQ(Util::LW::RawCreateLWElementByXtml(Layout("form.xml", kForm, "Form"), &made, nullptr, {}, 0), S_OK);
    return ComPtr<ILWElement>::Adopt(made);
  }
  template <class I>
  ComPtr<I> Child(ILWElement* root, const char16_t* name) {
    return QueryAs<I>(ui::Find(root, name).get());
  }
};

// Types at the caret, key by key (ui::Type would click first and move the caret).
void TypeAtCaret(IUnknown* edit, const QString& text) {
  for (QChar c : text) {
    const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : Qt::Key_Space;
    ui::Key(edit, key, Qt::NoModifier, QString(c));
  }
}

struct Keys {
  void OnKey(IMVData*) { ++keys; }
  int keys = 0;
  CControlEventSink<Keys> events{this};
};

TEST_F(LinesTest, TheEditWrapsCountsItsLinesAndMovesBetweenThemWithRealKeys) {
  auto form = Form();
  auto win = Window(form.get(), 300, 420);
  auto edit = Child<ILWMultiLineEdit>(form.get(), u"Description");
  ASSERT_TRUE(edit);
  Keys ear;
  ear.events.Connect(edit.get(), ControlEvent::kEditKey, &Keys::OnKey);

  LONG lines = 0, font = 0;
  edit->GetLineCount(&lines);
  EXPECT_EQ(lines, 1);  // empty: one line
  edit->GetFontHeight(&font);
  EXPECT_EQ(font, QFontMetrics(lw::skin::Theme::Get().Font("body")).height());

  // Typed text wraps at the edit's width; Enter starts a line and raises no key event.
  ASSERT_TRUE(ui::Type(edit.get(), "A list of the people who write about lakes and rivers"));
  edit->GetLineCount(&lines);
  EXPECT_GE(lines, 2);
  const LONG wrapped = lines;
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_End, Qt::ControlModifier));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  TypeAtCaret(edit.get(), "second");
  edit->GetLineCount(&lines);
  EXPECT_EQ(lines, wrapped + 1);
  EXPECT_EQ(ear.keys, 0);
  std::u16string text;
  edit->GetText(&text);
  LONG last = 0;
  edit->GetLineIndex(lines - 1, &last);
  EXPECT_EQ(text.substr(static_cast<size_t>(last)), u"second");
  EXPECT_EQ(text[static_cast<size_t>(last) - 1], u'\n');
  LONG second = 0;
  edit->GetLineIndex(1, &second);
  EXPECT_GT(second, 0);
  EXPECT_LT(second, last);
  EXPECT_EQ(edit->GetLineIndex(lines, &second), E_INVALIDARG);

  // Up goes to the line above at the same place; a click puts the caret on the line it hits.
  LONG caret_line = 0;
  edit->GetLineIndex(-1, &caret_line);
  EXPECT_EQ(caret_line, last);
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Up));
  LONG start = 0, end = 0;
  edit->GetSel(&start, &end);
  EXPECT_LT(end, last);
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Escape));
  EXPECT_EQ(ear.keys, 1);  // Escape still tells the owner
  ASSERT_TRUE(ui::Click(edit.get(), QPoint(8, 6)));
  edit->GetSel(&start, &end);
  EXPECT_LE(end, 1);

  // The cap of a form: keep 3 lines, cutting where the 4th starts.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_End, Qt::ControlModifier));
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
    TypeAtCaret(edit.get(), "x");
  }
  edit->GetLineCount(&lines);
  ASSERT_GT(lines, 3);
  LONG cut = 0;
  ASSERT_EQ(edit->GetLineIndex(3, &cut), S_OK);
  edit->GetText(&text);
  std::u16string kept = text.substr(0, static_cast<size_t>(cut));
  while (!kept.empty() && (kept.back() == u'\n' || kept.back() == u'\r')) kept.pop_back();
  edit->SetText(kept);
  edit->GetLineCount(&lines);
  EXPECT_EQ(lines, 3);

  // The bar takes room from the text, so the same text may need more lines; the wheel scrolls.
  BOOL shown = TRUE;
  edit->IsVerticalScrollBarShown(&shown);
  EXPECT_FALSE(shown);
  edit->SetText(
      u"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
      u"sixteen seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three twenty-four");
  LONG without = 0, with = 0, first = 0;
  edit->GetLineCount(&without);
  edit->ShowVerticalScrollBar(TRUE);
  edit->IsVerticalScrollBarShown(&shown);
  EXPECT_TRUE(shown);
  edit->GetLineCount(&with);
  EXPECT_GE(with, without);
  ASSERT_TRUE(ui::Scroll(edit.get(), -240));
  edit->GetFirstVisibleLine(&first);
  EXPECT_GT(first, 0);
  ASSERT_TRUE(ui::Scroll(edit.get(), 480));
  edit->GetFirstVisibleLine(&first);
  EXPECT_EQ(first, 0);
  win->CloseWindow(FALSE);
}

TEST_F(LinesTest, AStripScrollsSidewaysByItsBarAndTheWheel) {
  auto form = Form();
  auto win = Window(form.get(), 300, 420);
  auto strip = Child<ILWScrollView>(form.get(), u"Strip");
  ComPtr<ILWScrollBar> hbar, vbar;
  ASSERT_EQ(strip->GetScrollBar(kScrollHorizontal, hbar.Put()), S_OK);
  ASSERT_EQ(strip->GetScrollBar(kScrollVertical, vbar.Put()), S_OK);
  EXPECT_EQ(strip->GetScrollBar(7, vbar.Put()), E_INVALIDARG);
  SIZE content{}, view{};
  strip->GetContentSize(&content);
  strip->GetViewSize(&view);
  EXPECT_EQ(content.cx, 4 * 90 + 3 * 6 + 12);
  EXPECT_LT(view.cx, content.cx);
  EXPECT_LT(view.cy, 70);  // the bar takes its room at the bottom
  LONG min = 0, max = 0;
  hbar->GetScrollRange(&min, &max);
  EXPECT_EQ(max, content.cx - view.cx);
  EXPECT_TRUE(ui::IsShown(hbar.get()));

  // Shift and the wheel move it sideways; a press on the bar beside the thumb a page on.
  auto p1 = ui::Find(form.get(), u"P1");
  const RECT before = lwtest::PosOf(p1.get());
  ASSERT_TRUE(ui::Scroll(strip.get(), 0));  // nothing
  QPointF at(150, 10);
  lw::Node* node = lw::Node::From(strip.get());
  at += QPointF(node->WindowOrigin());
  QWheelEvent wheel(at, Widget(win.get())->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Widget(win.get()), &wheel);
  POINT pos{};
  strip->GetScrollPos(&pos);
  EXPECT_GT(pos.x, 0);
  EXPECT_EQ(pos.y, 0);
  RECT bar = lwtest::PosOf(hbar.get());
  ASSERT_TRUE(ui::Click(hbar.get(), QPoint(bar.right - bar.left - 2, 3)));
  strip->GetScrollPos(&pos);
  EXPECT_EQ(pos.x, max);
  // Whatever scrolls, a shown element answers where it is now.
  RECT r{};
  QueryAs<ILWFrame>(p1.get())->GetRect(&r);
  RECT win_rect{};
  win->GetWindowRect(&win_rect);
  (void)before;
  EXPECT_LT(r.left - win_rect.left, 12 + 6);

  // A plain scroll view keeps to its width.
  auto list = Child<ILWScrollView>(form.get(), u"List");
  list->GetContentSize(&content);
  list->GetViewSize(&view);
  EXPECT_EQ(content.cx, view.cx);
  win->CloseWindow(FALSE);
}

// A mark that lives on the list's scroll bar and hides itself when clicked.
struct Mark {
  void OnClick(IMVData*) {
    ++clicks;
    QueryAs<ILWFrame>(button.get())->SetHidden(TRUE);
  }
  ComPtr<ILWButton> button;
  int clicks = 0;
  CControlEventSink<Mark> events{this};
};

TEST_F(LinesTest, ControlsOnAScrollBarStayPutWhileTheListScrollsAndTakeClicks) {
  auto form = Form();
  auto win = Window(form.get(), 300, 420);
  auto rows = Child<ILWFrame>(form.get(), u"Rows");
  for (int i = 0; i < 30; ++i) {
    auto row = Util::LW::Create<ILWStatic>();
    row->SetText(u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
    rows->AddChild(row.get());
  }
  auto list = Child<ILWScrollView>(form.get(), u"List");
  ComPtr<ILWScrollBar> bar;
  ASSERT_EQ(list->GetScrollBar(kScrollVertical, bar.Put()), S_OK);
  Mark mark;
  mark.button = Util::LW::Create<ILWButton>();
  auto mark_frame = QueryAs<ILWFrame>(mark.button.get());
  ASSERT_EQ(QueryAs<ILWFrame>(bar.get())->AddChild(mark.button.get()), S_OK);
  mark_frame->SetWindowPos(0, 40, 8, 52);
  mark.events.Connect(mark.button.get(), ControlEvent::kClick, &Mark::OnClick);
  ComPtr<ILWFrame> parent;
  mark_frame->GetParent(parent.Put());
  EXPECT_EQ(QueryAs<ILWElement>(parent.get()).get(), QueryAs<ILWElement>(bar.get()).get());

  RECT on_screen{}, later{};
  mark_frame->GetRect(&on_screen);
  list->SetScrollPos(0, 120);
  mark_frame->GetRect(&later);
  EXPECT_EQ(later.top, on_screen.top);  // the bar does not scroll with the list
  POINT pos{};
  list->GetScrollPos(&pos);
  EXPECT_EQ(pos.y, 120);
  ASSERT_TRUE(ui::IsShown(mark.button.get()));
  ASSERT_TRUE(ui::Click(mark.button.get()));
  EXPECT_EQ(mark.clicks, 1);
  list->GetScrollPos(&pos);
  EXPECT_EQ(pos.y, 120);  // the click went to the mark, not to the bar
  EXPECT_FALSE(ui::IsShown(mark.button.get()));

  // A press on the bar itself, below its thumb, still pages down.
  ASSERT_TRUE(ui::Click(bar.get(), QPoint(4, 85)));
  list->GetScrollPos(&pos);
  EXPECT_GT(pos.y, 120);
  win->CloseWindow(FALSE);
}

// Keeps the regions the window is asked to paint.
// A wheel step moves what the list shows by its pixels and paints only the strip that
// came into view, the bar, and what lies over the list; what shows is what a paint of
// the whole window draws.
TEST_F(LinesTest, AWheelStepPaintsOnlyWhatCameIntoViewAndShowsWhatAWholePaintShows) {
  auto form = Form();
  auto win = Window(form.get(), 300, 420);
  auto rows = Child<ILWFrame>(form.get(), u"Rows");
  for (int i = 0; i < 30; ++i) {
    auto row = Util::LW::Create<ILWStatic>();
    row->SetText(u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u" of the list");
    rows->AddChild(row.get());
  }
  // A badge of the form that lies over the list, painted after it.
  auto badge = Util::LW::Create<ILWStatic>();
  badge->SetText(u"new");
  auto badge_frame = QueryAs<ILWFrame>(badge.get());
  badge_frame->SetBackgroundColor(0xFFFFD080);
  QueryAs<ILWFrame>(form.get())->AddChild(badge.get());
  auto list = Child<ILWScrollView>(form.get(), u"List");
  lw::Node* view = lw::Node::From(list.get());
  const QRect area(view->WindowOrigin(), view->rect().size());
  badge_frame->SetWindowPos(20, area.top() + 5, 70, area.top() + 25);
  QWidget* widget = Widget(win.get());
  ui::Idle();

  lwtest::PaintRegions paints;
  widget->installEventFilter(&paints);
  for (int delta : {-120, -120, 120, -120}) {
    paints.regions.clear();
    ASSERT_TRUE(ui::Scroll(list.get(), delta));
    ui::Idle();
    ASSERT_FALSE(paints.regions.empty());
    QRegion painted;
    for (const QRegion& r : paints.regions) painted += r;
    qint64 pixels = 0;
    for (const QRect& r : painted.intersected(area)) pixels += qint64{r.width()} * r.height();
    EXPECT_LT(pixels, qint64{area.width()} * area.height() * 2 / 3) << "delta " << delta;
    const QImage shown = widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), whole.size());
    EXPECT_TRUE(shown.copy(area) == whole.copy(area)) << "delta " << delta;
  }
  POINT pos{};
  list->GetScrollPos(&pos);
  EXPECT_GT(pos.y, 0);
  widget->removeEventFilter(&paints);
  win->CloseWindow(FALSE);
}

// A row kept in place stays where it shows while the rows above it grow, through the view's next layout; the view is
// painted as a paint of the whole window draws it. A move of the view ends the keep.
TEST_F(LinesTest, ARowKeptInPlaceStaysWhereItShowsWhileTheRowsAboveItGrow) {
  auto form = Form();
  auto win = Window(form.get(), 300, 420);
  auto rows = Child<ILWFrame>(form.get(), u"Rows");
  std::vector<ComPtr<ILWFrame>> row;
  for (int i = 0; i < 12; ++i) {
    row.push_back(QueryAs<ILWFrame>(Util::LW::Create<ILWPanel>().get()));
    row.back()->SetAnchor(u"TOPLEFT,RIGHT");
    row.back()->SetSize(lw::kNoLimit, 20);
    row.back()->SetBackgroundColor(i % 2 ? 0xFFB8C7E8 : 0xFFE8C7B8);
    rows->AddChild(row.back().get());
  }
  auto list = Child<ILWScrollView>(form.get(), u"List");
  ASSERT_TRUE(ui::Scroll(list.get(), -120));
  ui::Idle();
  auto top = [&](int i) {
    RECT r{};
    row[i]->GetRect(&r);
    return r.top;
  };
  auto pos = [&] {
    POINT at{};
    list->GetScrollPos(&at);
    return at.y;
  };
  const int kept = 4;  // in view below the first rows, which the wheel step took out of it
  const LONG at = top(kept), scrolled = pos();
  ASSERT_GT(scrolled, 0);
  ASSERT_EQ(list->KeepInPlace(QueryAs<ILWElement>(row[kept].get()).get()), S_OK);
  rows->BeginUpdate();
  row[0]->SetSize(lw::kNoLimit, 50);
  row[1]->SetSize(lw::kNoLimit, 35);
  rows->EndUpdate();
  EXPECT_EQ(top(kept), at);
  EXPECT_EQ(pos(), scrolled + 45);
  ui::Idle();
  QWidget* widget = Widget(win.get());
  lw::Node* view = lw::Node::From(list.get());
  const QRect area(view->WindowOrigin(), view->rect().size());
  const QImage shown = widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage whole = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), whole.size());
  EXPECT_TRUE(shown.copy(area) == whole.copy(area));

  // The next layout moves what is below a row that grows.
  row[2]->SetSize(lw::kNoLimit, 30);
  EXPECT_EQ(top(kept), at + 10);
  // A move of the view ends the keep.
  ASSERT_EQ(list->KeepInPlace(QueryAs<ILWElement>(row[kept].get()).get()), S_OK);
  list->ScrollBy(0, -5);
  row[3]->SetSize(lw::kNoLimit, 30);
  EXPECT_EQ(top(kept), at + 15);
  EXPECT_EQ(list->KeepInPlace(QueryAs<ILWElement>(form.get()).get()), E_INVALIDARG) << "not in the view";
  EXPECT_EQ(list->KeepInPlace(nullptr), S_OK);
  win->CloseWindow(FALSE);
}

// A view whose long list gives way to a short one, as a tab of lists does, loses its
// bar, scrolled down or not: where the bar stood is painted again, and what shows then
// is what a paint of the whole window draws.
TEST_F(LinesTest, AListThatBecomesShortLeavesNoBarBehind) {
  auto form = Form();
  auto win = Window(form.get(), 300, 420);
  auto rows = Child<ILWFrame>(form.get(), u"Rows");
  ComPtr<ILWFrame> lists[2];
  for (int k = 0; k < 2; ++k) {
    lists[k] = QueryAs<ILWFrame>(Util::LW::Create<ILWPanel>().get());
    QueryAs<ILWPanel>(lists[k].get())->SetFlow(kFlowColumn);
    lists[k]->SetAnchor(u"TOPLEFT,RIGHT");
    rows->AddChild(lists[k].get());
    for (int i = 0; i < (k == 0 ? 12 : 1); ++i) {
      auto row = Util::LW::Create<ILWStatic>();
      row->SetText(u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + i)) + u" of the list");
      lists[k]->AddChild(row.get());
    }
  }
  auto list = Child<ILWScrollView>(form.get(), u"List");
  lw::Node* view = lw::Node::From(list.get());
  const QRect area(view->WindowOrigin(), view->rect().size());
  const QRect strip(area.right() - 7, area.top(), 8, area.height());
  QWidget* widget = Widget(win.get());
  ComPtr<ILWScrollBar> bar;
  ASSERT_EQ(list->GetScrollBar(kScrollVertical, bar.Put()), S_OK);
  lwtest::PaintRegions paints;
  widget->installEventFilter(&paints);
  for (const int wheel : {0, -240}) {
    lists[0]->SetHidden(FALSE);
    lists[1]->SetHidden(TRUE);
    ui::Idle();
    if (wheel) {
      ASSERT_TRUE(ui::Scroll(list.get(), wheel));
    }
    ui::Idle();
    BOOL shown = FALSE;
    bar->IsVisible(&shown);
    ASSERT_TRUE(shown);
    paints.regions.clear();
    lists[0]->SetHidden(TRUE);
    lists[1]->SetHidden(FALSE);
    ui::Idle();
    bar->IsVisible(&shown);
    EXPECT_FALSE(shown) << "wheel " << wheel;
    QRegion painted;
    for (const QRegion& r : paints.regions) painted += r;
    EXPECT_TRUE(painted.contains(strip)) << "wheel " << wheel;
    const QImage on_screen =
        widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(on_screen.size(), whole.size());
    EXPECT_TRUE(on_screen.copy(area) == whole.copy(area)) << "wheel " << wheel;
  }
  widget->removeEventFilter(&paints);
  win->CloseWindow(FALSE);
}

TEST_F(LinesTest, OneWindowOfWrappedLinesCutTextAndBothBarsShowsCleanly) {
  auto form = Form();
  auto win = Window(form.get(), 300, 420);
  win->SetBackgroundColor(0xFFFFFFFF);
  auto edit = Child<ILWMultiLineEdit>(form.get(), u"Description");
  ASSERT_TRUE(ui::Type(edit.get(), "Writers on lakes, rivers and the sea."));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  ASSERT_TRUE(ui::Type(edit.get(), "One a week, 每周一位。 Then a longer line that wraps."));
  edit->ShowVerticalScrollBar(TRUE);
  auto preview = Child<ILWRichStatic>(form.get(), u"Preview");
  preview->AppendText(u"Preview: ", 0, u"bodyBold", {});
  preview->AppendText(
      u"a long description of the list that goes on past its two rows, and on, and on until it "
      u"has to be cut short by the mark at the end of its last row.",
      0xFF4E5661, {}, {});
  DWORD rows = 0;
  preview->GetRowCount(&rows);
  EXPECT_GT(rows, 2u);
  auto rows_panel = Child<ILWFrame>(form.get(), u"Rows");
  for (const char16_t* t : {u"Lakes", u"Rivers", u"Seas", u"Streams", u"Ponds", u"Springs", u"Falls"}) {
    auto row = Util::LW::Create<ILWStatic>();
    row->SetText(t);
    rows_panel->AddChild(row.get());
  }
  ui::Scroll(ui::Find(form.get(), u"List").get(), -120);
  const QString path = ui::Screenshot(win.get(), "lines_and_bars");
  ASSERT_FALSE(path.isEmpty());
  EXPECT_FALSE(QImage(path).isNull());
  win->CloseWindow(FALSE);
}

}  // namespace
