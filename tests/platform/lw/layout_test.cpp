// The pixel layout: anchors, margins, stacking, hidden children, sizes that are
// answered at once, and update brackets that cost one layout.

#include "platform/lw/api/listeners.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;
using lwtest::PosOf;
using lwtest::SizeOf;

// Builds small trees of frames and panels, gives them sizes, anchors, margins and a flow, then
// compares the rectangles read back with numbers worked out by hand. Geometry is read straight
// after the setter or AddChild, with no event loop run in between, so a layout put off until later
// would break these tests. Where cost matters, a test compares lw::LayoutPassCount() before and
// after a change, or counts calls to CalcSize. Make creates a frame of a given kind for the tests
// that need no more specific interface.
ComPtr<ILWFrame> Make(const GUID& kind) { return Util::LW::Create<ILWFrame>(kind); }

TEST_F(LwTest, AnchorsAndMarginsPlaceAChildInItsParent) {
  struct Case {
    // The anchor names the corner or edge the child hangs on; adding RIGHT ties the right side
    // too, so the child's own width of 40 gives way. With margins 5 and 7 it runs from 5 to 200 -
    // 7 = 193. CENTER gives (200 - 40) / 2 = 80 and (100 - 20) / 2 = 40. BOTTOMRIGHT counts
    // margins inward from the far edges: right 200 - 3 = 197, bottom 100 - 4 = 96.
    const char16_t* anchor;
    RECT margin;
    RECT want;
  };
  // A 40x20 child in a 200x100 parent.
  const Case cases[] = {
      {u"TOPLEFT", {5, 6, 0, 0}, {5, 6, 45, 26}},
      {u"TOPLEFT,RIGHT", {5, 6, 7, 0}, {5, 6, 193, 26}},
      {u"TOPLEFT, RIGHT", {0, 0, 0, 0}, {0, 0, 200, 20}},
      {u"CENTER", {0, 0, 0, 0}, {80, 40, 120, 60}},
      {u"LEFTCENTER", {10, 0, 0, 0}, {10, 40, 50, 60}},
      {u"LEFTCENTER,RIGHT", {10, 0, 10, 0}, {10, 40, 190, 60}},
      {u"BOTTOMRIGHT", {0, 0, 3, 4}, {157, 76, 197, 96}},
      {u"TOPLEFT", {-15, -5, 0, 0}, {-15, -5, 25, 15}},  // reaches past the parent, clipped there
  };
  for (const Case& c : cases) {
    auto parent = Make(lw::kind::kElement);
    parent->SetSize(200, 100);
    auto child = Make(lw::kind::kElement);
    child->SetSize(40, 20);
    // The message narrows the first three characters of the anchor, so an anchor in the table must
    // have at least three.
    ASSERT_EQ(child->SetAnchor(c.anchor), S_OK) << std::string(c.anchor, c.anchor + 3);
    child->SetMargin(c.margin);
    parent->AddChild(child.get());
    EXPECT_EQ(PosOf(child.get()), c.want) << QString::fromUtf16(c.anchor).toStdString();
  }
  EXPECT_EQ(Make(lw::kind::kElement)->SetAnchor(u"TOPLEFTISH"), E_INVALIDARG);
}

TEST_F(LwTest, AColumnPanelStacksGrowsAndLeavesNoRoomForHiddenChildren) {
  auto panel = Util::LW::Create<ILWPanel>();
  panel->SetSpacing(4);
  std::vector<ComPtr<ILWFrame>> rows;
  for (int i = 0; i < 3; ++i) {
    auto row = Make(lw::kind::kElement);
    // A width of -1 sets none, leaving it to the anchors: 100 less the margins 2 and 2 gives 96.
    // Heights are 10, 11 and 12, so a mix-up of rows shows in the sums.
    row->SetSize(-1, 10 + i);
    row->SetAnchor(u"TOPLEFT,RIGHT");
    row->SetMargin(RECT{2, 1, 2, 1});
    panel->AddChild(row.get());
    rows.push_back(row);
  }
  panel->SetSize(100, -1);
  // Row heights with their top and bottom margins, 12 + 13 + 14, and two gaps of 4. Row 1 then
  // starts at 12 + 4 + 1 = 17, its own top margin included.
  EXPECT_EQ(SizeOf(panel.get()).cy, 12 + 13 + 14 + 8);
  EXPECT_EQ(PosOf(rows[1].get()), (RECT{2, 17, 98, 28}));
  rows[1]->SetHidden(TRUE);
  // A hidden row takes its margins and one gap with it. Were the gap kept, the height would be 34
  // instead of 30.
  EXPECT_EQ(SizeOf(panel.get()).cy, 12 + 14 + 4);
  EXPECT_EQ(PosOf(rows[2].get()).top, 12 + 4 + 1);
  BOOL visible = TRUE;
  rows[1]->IsVisible(&visible);
  EXPECT_FALSE(visible);
  // Two rows are still shown. The 100 px less one gap of 4 leaves 96, so 48 for each, margins
  // included, and 44 without them. Row 2 follows row 0's 2 + 44 + 2, the gap and its own left
  // margin.
  panel->SetFlow(kFlowRow);
  EXPECT_EQ(PosOf(rows[2].get()).left, 2 + 44 + 2 + 4 + 2);  // stretching ones share what is left
}

TEST_F(LwTest, AColumnOfKnownHeightGivesWhatIsLeftToItsChildrenAnchoredTopAndBottom) {
  // A 100 px column: a bar of 20 px (its top margin may pull it above the column), then fillers.
  struct Case {
    // The bar's share of the column is its height plus this margin, but not less than zero. At -12
    // it is 8, so the filler starts at 8 + 4 = 12; at -40 the sum is -20, counted as 0, and the
    // filler starts at 4.
    LONG bar_top;
    int fillers;
    // Needs at least as many entries as there are fillers, since the check below indexes it by
    // filler. For two fillers, 100 - 20 - 2 * 4 = 72 leaves 36 for each: 24 to 60 and 64 to 100.
    std::vector<RECT> want;  // the fillers
  };
  const Case cases[] = {
      {0, 1, {{0, 24, 200, 100}}},
      {0, 2, {{0, 24, 200, 60}, {0, 64, 200, 100}}},  // shared; the last takes the odd pixel
      {-12, 1, {{0, 12, 200, 100}}},                  // the bar shows 8 px and takes only those
      {-40, 1, {{0, 4, 200, 100}}},                   // wholly above: nothing but the spacing
  };
  for (const Case& c : cases) {
    auto panel = Util::LW::Create<ILWPanel>();
    panel->SetSpacing(4);
    panel->SetSize(200, 100);
    auto bar = Make(lw::kind::kElement);
    bar->SetSize(-1, 20);
    bar->SetAnchor(u"TOPLEFT,RIGHT");
    bar->SetMargin(RECT{0, c.bar_top, 0, 0});
    panel->AddChild(bar.get());
    std::vector<ComPtr<ILWFrame>> fillers;
    for (int i = 0; i < c.fillers; ++i) {
      fillers.push_back(Make(lw::kind::kElement));
      fillers.back()->SetAnchor(u"FILL");
      panel->AddChild(fillers.back().get());
    }
    // Positions are read after the last filler is in, because adding one changes the share of
    // those before it.
    for (size_t i = 0; i < fillers.size(); ++i) {
      EXPECT_EQ(PosOf(fillers[i].get()), c.want[i]) << "bar top " << c.bar_top << ", filler " << i;
    }
  }
}

TEST_F(LwTest, AFillingChildGivesTheRoomBackWhenABarAboveItGoesAndStaysItsOwnSizeWhereNoHeightIsKnown) {
  auto panel = Util::LW::Create<ILWPanel>();
  panel->SetSize(200, 100);
  auto bar = Make(lw::kind::kElement);
  bar->SetSize(-1, 30);
  bar->SetAnchor(u"TOPLEFT,RIGHT");
  auto page = Make(lw::kind::kElement);
  page->SetAnchor(u"FILL");
  auto content = Make(lw::kind::kElement);
  // Taller than the 100 px panel on purpose: while the panel's height is known, the page must take
  // the room left and ignore these 250 px.
  content->SetSize(10, 250);
  page->AddChild(content.get());
  panel->AddChild(bar.get());
  panel->AddChild(page.get());
  EXPECT_EQ(PosOf(page.get()), (RECT{0, 30, 200, 100}));
  // The bar stays hidden from here on, so the panel's later height of 250 is the page's alone.
  bar->SetHidden(TRUE);
  EXPECT_EQ(PosOf(page.get()), (RECT{0, 0, 200, 100}));

  // A column that follows its content measures the filler by its content.
  panel->SetSize(200, -1);
  EXPECT_EQ(SizeOf(page.get()).cy, 250);
  EXPECT_EQ(SizeOf(panel.get()).cy, 250);

  // In a scroll view the content runs on: the filler keeps its height and scrolls.
  auto view = Util::LW::Create<ILWScrollView>();
  view->SetSize(200, 100);
  // The page leaves its old parent before it joins the view.
  panel->RemoveChild(page.get());
  view->AddChild(page.get());
  EXPECT_EQ(SizeOf(page.get()).cy, 250);
  SIZE content_size{};
  view->GetContentSize(&content_size);
  EXPECT_EQ(content_size.cy, 250);
}

TEST_F(LwTest, AScrollBarIsVisibleOnlyWhileItsViewShowsIt) {
  auto view = Util::LW::Create<ILWScrollView>();
  view->SetSize(100, 100);
  auto content = Make(lw::kind::kElement);
  content->SetSize(50, 60);
  view->AddChild(content.get());
  ComPtr<ILWScrollBar> bar;
  ASSERT_EQ(view->GetScrollBar(kScrollVertical, bar.Put()), S_OK);
  // Starts as TRUE so that the FALSE expected below must have been written by the call.
  BOOL visible = TRUE;
  ASSERT_EQ(bar->IsVisible(&visible), S_OK);
  EXPECT_FALSE(visible) << "everything fits";
  content->SetSize(50, 300);
  bar->IsVisible(&visible);
  EXPECT_TRUE(visible);
  view->SetHidden(TRUE);
  bar->IsVisible(&visible);
  EXPECT_FALSE(visible) << "nor while its view is hidden";
  // The view is shown again first, with content still 300 px tall in 100, so the bar's absence
  // below can come only from ShowScrollBar.
  view->SetHidden(FALSE);
  view->ShowScrollBar(kScrollVertical, FALSE);
  bar->IsVisible(&visible);
  EXPECT_FALSE(visible) << "switched off";
  EXPECT_EQ(bar->IsVisible(nullptr), E_POINTER);
}

TEST_F(LwTest, AWrappingPanelBreaksIntoRowsAtItsWidth) {
  auto panel = Util::LW::Create<ILWPanel>();
  panel->SetFlow(kFlowWrap);
  panel->SetSpacing(5);
  panel->SetSize(100, -1);
  std::vector<ComPtr<ILWFrame>> tags;
  for (int i = 0; i < 5; ++i) {
    tags.push_back(Make(lw::kind::kElement));
    // Two tags fit in a row, 40 + 5 + 40 = 85; a third would end at 130, past 100. The second is 6
    // px taller so that the row height has to come from the tallest tag, not the first.
    tags.back()->SetSize(40, 20 + (i == 1 ? 6 : 0));
    panel->AddChild(tags.back().get());
  }
  EXPECT_EQ(PosOf(tags[1].get()), (RECT{45, 0, 85, 26}));
  EXPECT_EQ(PosOf(tags[2].get()), (RECT{0, 31, 40, 51}));  // below the taller of the first row
  EXPECT_EQ(SizeOf(panel.get()).cy, 26 + 5 + 20 + 5 + 20);
  // Four tags remain and make two rows. The taller one is still in the first, so the height is 26
  // + 5 + 20 = 51.
  tags[0]->SetHidden(TRUE);  // the rest close up
  EXPECT_EQ(PosOf(tags[1].get()).left, 0);
  EXPECT_EQ(SizeOf(panel.get()).cy, 26 + 5 + 20);
}

TEST_F(LwTest, ARowGivesATextTheWidthItNeedsAndNarrowsItWhereTheRowWouldOverflow) {
  auto row = Util::LW::Create<ILWPanel>();
  row->SetFlow(kFlowRow);
  row->SetSpacing(4);
  row->SetSize(120, -1);
  auto text = Util::LW::Create<ILWStatic>();
  text->SetTextFlags(kTextSingleLine | kTextEndEllipsis);
  text->SetText(u"Ben");
  auto mark = Make(lw::kind::kElement);
  mark->SetSize(14, 14);
  auto fixed = Make(lw::kind::kElement);
  fixed->SetSize(20, 14);
  // The order matters to the sums below: text, mark, fixed, with two gaps of 4.
  for (ILWFrame* child : {static_cast<ILWFrame*>(text.get()), mark.get(), fixed.get()}) row->AddChild(child);
  const RECT short_text = PosOf(text.get());
  // Font metrics vary, so the short text gets a loose bound and the mark is checked against the
  // text's measured edge.
  EXPECT_LT(short_text.right, 60);
  EXPECT_EQ(PosOf(mark.get()).left, short_text.right + 4) << "the mark follows the text";

  text->SetText(u"A name far longer than the row has room for");
  const RECT long_text = PosOf(text.get());
  // The text is cut to 78 px, the mark then takes 82 to 96 and the fixed child 100 to 120, which
  // fills the row exactly.
  EXPECT_EQ(long_text.right, 120 - 20 - 4 - 14 - 4) << "the text gives way, the fixed children keep their size";
  EXPECT_EQ(PosOf(fixed.get()).left, 100);
  EXPECT_EQ(PosOf(fixed.get()).right, 120);
}

TEST_F(LwTest, SettingATextGivesTheNewSizeOnTheNextLine) {
  auto text = Util::LW::Create<ILWStatic>();
  text->SetText(u"Hi");
  SIZE small = SizeOf(text.get());
  text->SetText(u"A much longer text than before");
  SIZE wide = SizeOf(text.get());
  EXPECT_GT(wide.cx, small.cx);
  EXPECT_EQ(wide.cy, small.cy);
  // Measurable while hidden and in a parent of fixed width, where it wraps.
  text->SetHidden(TRUE);
  auto parent = Make(lw::kind::kElement);
  parent->SetSize(60, 200);
  parent->AddChild(text.get());
  SIZE wrapped{};
  // Asks for the size at a width of 60 with no limit on height, so wrapping shows as a greater
  // height than the single line measured above.
  QueryAs<ILWCalcSize>(text.get())->CalcSize(60, lw::kNoLimit, &wrapped);
  EXPECT_GT(wrapped.cy, small.cy);
  EXPECT_LE(wrapped.cx, 60);
  text->SetHidden(FALSE);
  // Once shown, the laid out height must agree with the one measured while hidden.
  EXPECT_EQ(SizeOf(text.get()).cy, wrapped.cy);
}

TEST_F(LwTest, AnUpdateBracketCostsOneLayout) {
  auto panel = Util::LW::Create<ILWPanel>();
  panel->SetSize(200, -1);
  std::vector<ComPtr<ILWStatic>> texts;
  for (int i = 0; i < 50; ++i) {
    texts.push_back(Util::LW::Create<ILWStatic>());
    texts.back()->SetText(u"row");
  }
  // Brackets nest: the panel stays in its update until the outer one ends.
  panel->BeginUpdate();
  panel->BeginUpdate();
  // Taken inside the bracket, so the 50 additions and 50 text changes that follow must not move
  // the counter.
  long before = lw::LayoutPassCount();
  for (auto& t : texts) {
    panel->AddChild(t.get());
    t->SetText(u"row, longer");
  }
  panel->EndUpdate();
  BOOL in = FALSE;
  panel->IsInUpdate(&in);
  EXPECT_TRUE(in);
  EXPECT_EQ(lw::LayoutPassCount(), before);
  panel->EndUpdate();
  // Exactly one pass, whatever the number of changes. The height check after it shows that this
  // pass did take in the rows.
  EXPECT_EQ(lw::LayoutPassCount(), before + 1);
  EXPECT_GT(SizeOf(panel.get()).cy, 50 * 10);
}

// A row that, like a list row whose height follows its width, asks its parent for a
// layout whenever its width changes.
class RelayoutOnWidth final : public com::Object<ILWFrameListener> {
 public:
  // Runs while sizes are being changed, so the request for a layout may come from within one. The
  // comparison of x and x2 ends the cycle: a pass that leaves the width alone asks for no other.
  // It keeps no state, so one object can serve many rows.
  HRESULT OnNotify(ILWElement* sender, LWEvent* e, BOOL*, LRESULT*) override {
    if (e->id == FrameEvent::kSizeChanged && e->x != e->x2) QueryAs<ILWFrame>(sender)->UpdateParentLayout();
    return S_OK;
  }
};

TEST_F(LwTest, RowsThatAskForALayoutWhenTheirWidthChangesCostOneLayoutTogether) {
  auto panel = Util::LW::Create<ILWPanel>();
  panel->SetSize(200, -1);
  auto ear = com::Make<RelayoutOnWidth>();
  std::vector<ComPtr<ILWFrame>> rows;
  panel->BeginUpdate();
  for (int i = 0; i < 40; ++i) {
    rows.push_back(Make(lw::kind::kElement));
    rows.back()->SetSize(-1, 20);
    rows.back()->SetAnchor(u"TOPLEFT,RIGHT");
    // The listener is attached before the row joins the panel, so it can hear the first width the
    // layout gives.
    QueryAs<ILWListenerHost>(rows.back().get())->AddListener(ear.get());
    panel->AddChild(QueryAs<ILWElement>(rows.back().get()).get());
  }
  long before = lw::LayoutPassCount();
  panel->EndUpdate();
  // The bound is a few passes for 40 rows together; one pass per request would come to about 40.
  EXPECT_LE(lw::LayoutPassCount() - before, 3);
  EXPECT_EQ(SizeOf(rows.back().get()).cx, 200);

  // A wider parent: every row hears of its new width, and the rows still sit one under the other.
  before = lw::LayoutPassCount();
  panel->SetSize(320, -1);
  EXPECT_LE(lw::LayoutPassCount() - before, 3);
  for (auto& row : rows) EXPECT_EQ(SizeOf(row.get()).cx, 320);
  EXPECT_EQ(PosOf(rows.back().get()).top, 39 * 20);
  // Takes the shared listener off again before the rows and the panel go out of scope.
  for (auto& row : rows) QueryAs<ILWListenerHost>(row.get())->RemoveListener(ear.get());
}

// A text at the bottom of a tree that counts how often its size is asked for.
class CCountedText final : public lw::CLWControlImpl<ILWControl, lw::FwdCalcSize> {
 public:
  // Wraps a plain static text, so measuring stays the real one and only the count is added.
  CCountedText() : Wrapper(lw::kind::kStatic) {}
  // Counts the request, then forwards it unchanged, so the sizes are those of the wrapped text.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    ++asked;
    return lw::FwdCalcSize::CalcSize(width, height, out);
  }
  // The returned pointer is borrowed: the temporary ComPtr gives up its reference on return. Don't
  // release it or keep it longer than this object.
  ILWStatic* text() { return QueryAs<ILWStatic>(inner()).get(); }
  long asked = 0;
};

TEST_F(LwTest, DeeplyNestedFramesAskTheirInnermostTextForItsSizeAFewTimesAPass) {
  // Each element follows its content, so a longer text at the bottom changes every size up the chain.
  constexpr int kDepth = 200;
  for (const GUID& kind : {lw::kind::kElement, lw::kind::kPanel}) {
    auto leaf = com::Make<CCountedText>();
    leaf->text()->SetText(u"deep");
    std::vector<ComPtr<ILWFrame>> chain{Make(kind)};
    auto win = Window(QueryAs<ILWElement>(chain.front().get()).get(), 600, 400);
    // The bracket holds layouts back while the chain is built, so the count below is that of the
    // finished tree and not of 199 partial ones.
    chain.front()->BeginUpdate();
    for (int i = 1; i < kDepth; ++i) {
      chain.push_back(Make(kind));
      chain.back()->SetMargin(RECT{1, 1, 0, 0});
      chain[i - 1]->AddChild(QueryAs<ILWElement>(chain.back().get()).get());
    }
    // The wrapper goes into the tree, not the text inside it, because the count is kept in the
    // wrapper's CalcSize.
    chain.back()->AddChild(QueryAs<ILWElement>(leaf->Identity()).get());
    chain.front()->EndUpdate();
    EXPECT_LE(leaf->asked, 12) << "the first layout asks the text a few times, not twice for each level";
    const SIZE short_text = SizeOf(leaf->Identity());
    // A frame's size leaves out its own margin but includes those of the frames inside it. From
    // chain[1] that is chain[2] to chain[199], 198 frames with 1 px each, hence kDepth - 2.
    EXPECT_EQ(SizeOf(chain[1].get()).cx, short_text.cx + kDepth - 2);

    leaf->asked = 0;
    leaf->text()->SetText(u"deeper and longer");
    EXPECT_LE(leaf->asked, 12) << "one leaf's change lays the chain out again in a pass or two";
    EXPECT_GT(SizeOf(leaf->Identity()).cx, short_text.cx);
    EXPECT_EQ(SizeOf(chain[1].get()).cx, SizeOf(leaf->Identity()).cx + kDepth - 2);
    RECT outer{}, inner{};
    chain.front()->GetRect(&outer);
    QueryAs<ILWFrame>(leaf->Identity())->GetRect(&inner);
    // Measured from chain[0], the margin of chain[1] counts as well, so the offset is 199 and not
    // 198.
    EXPECT_EQ(inner.left - outer.left, kDepth - 1) << "each frame one pixel in from its parent";

    // A size asked for from outside a layout costs as little.
    leaf->asked = 0;
    SIZE wanted{};
    QueryAs<ILWCalcSize>(chain[1].get())->CalcSize(lw::kNoLimit, lw::kNoLimit, &wanted);
    EXPECT_EQ(wanted.cx, SizeOf(chain[1].get()).cx);
    // The bound does not grow with depth. If each of the 199 levels measured its child twice, the
    // requests would double at each level.
    EXPECT_LE(leaf->asked, 4);
    win->CloseWindow(FALSE);
  }
}

TEST_F(LwTest, GetRectIsInScreenCoordinatesAndGetWindowPosInTheParents) {
  auto box = Make(lw::kind::kElement);
  box->SetSize(30, 30);
  box->SetAnchor(u"TOPLEFT");
  box->SetMargin(RECT{7, 9, 0, 0});
  auto win = Util::LW::Create<ILWWindow>();
  // Borderless, so that no frame or title bar comes between the window's corner and its content.
  win->Create(nullptr, RECT{100, 50, 300, 250}, kWindowBorderless);
  win->AddChild(box.get());
  win->ShowWindow(kShowNormal);
  RECT screen{}, window{};
  box->GetRect(&screen);
  win->GetWindowRect(&window);
  // The difference of two screen positions is compared, not 107 and 59 themselves, so the test
  // holds wherever the window is really placed.
  EXPECT_EQ(screen.left - window.left, 7);
  EXPECT_EQ(screen.top - window.top, 9);
  EXPECT_EQ(PosOf(box.get()), (RECT{7, 9, 37, 39}));
  win->CloseWindow(FALSE);
}

}  // namespace
