// One window with every basic kind, drawn offscreen and saved for a look.

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;

// The list is made to overflow: of its 90 pixels, padding takes 12 and the five gaps 20, which
// leaves 58 for six rows, under 10 pixels each.
constexpr char kXml[] = R"(<layouts>
  <Panel name="Kinds" padding="12" spacing="10" background="@surface">
    <Static name="Title" class="Title" text="Basic kinds" anchor="TOPLEFT,RIGHT"/>
    <Static name="Body" class="TextSecondary" anchor="TOPLEFT,RIGHT"
            text="A static wraps at its width: 这是一段会自动换行的中文文本, and mixes scripts."/>
    <Panel name="Buttons" flow="row" spacing="8" anchor="TOPLEFT,RIGHT">
      <Button name="Ok" class="PrimaryButton" text="Publish" height="28"/>
      <Button name="Cancel" class="Button" text="Cancel" height="28"/>
      <Button name="Flat" class="FlatButton" text="More" height="28"/>
    </Panel>
    <CheckButton name="Remember" class="checkbutton" text="Remember me" checked="true"/>
    <Edit name="Search" class="Edit" defaultText="Search people, topics" height="30" anchor="TOPLEFT,RIGHT"/>
    <Image name="Close" image="sysres:Common\Close.png"/>
    <ScrollView name="List" height="90" anchor="TOPLEFT,RIGHT" background="@surfaceAlt">
      <Panel name="Rows" anchor="TOPLEFT,RIGHT" padding="6" spacing="4">
        <Static text="Row one"/><Static text="Row two"/><Static text="Row three"/>
        <Static text="Row four"/><Static text="Row five"/><Static text="Row six"/>
      </Panel>
    </ScrollView>
  </Panel>
</layouts>)";

TEST_F(LwTest, EveryBasicKindDrawsInOneWindow) {
  ILWElement* made = nullptr;
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(Layout("Kinds.xml", kXml, "Kinds"), &made, nullptr, u"", 0), S_OK);
  // Adopt puts the raw pointer from the creation call under a ComPtr, which releases it at the end
  // of the test.
  ComPtr<ILWElement> kinds = ComPtr<ILWElement>::Adopt(made);
  auto win = Window(kinds.get(), 360, 420);
  // The widget is rendered into an image, and the colour check below reads that image rather than
  // the saved file.
  QImage shot = Widget(win.get())->grab().toImage();
  QDir().mkpath(QStringLiteral("%1/screenshots").arg(qEnvironmentVariable("SKRIB_BUILD_DIR", QStringLiteral("."))));
  shot.save(QStringLiteral("%1/screenshots/lw_basic_kinds.png")
                .arg(qEnvironmentVariable("SKRIB_BUILD_DIR", QStringLiteral("."))));

  // The primary button is filled with the accent colour; the list's bar shows.
  ComPtr<ILWElement> ok, list;
  ASSERT_EQ(kinds->FindChild(u"Ok", ok.Put()), S_OK);
  ASSERT_EQ(kinds->FindChild(u"List", list.Put()), S_OK);
  lw::Node* n = lw::Node::From(ok.get());
  // Three pixels in from the left edge at half height, a spot where the fill is expected and not
  // the label.
  QPoint mid = n->WindowOrigin() + QPoint(3, n->rect().height() / 2);
  COLORREF accent = 0;
  Util::LW::GetThemeColor(u"@accent", &accent);
  // The image is in device pixels and mid in logical ones: at a ratio of 2, the point (15, 26) is
  // read at (30, 52).
  QColor at = shot.pixelColor(mid * shot.devicePixelRatio());
  // The theme colour carries alpha in its top byte, so both sides are cut down to RGB.
  EXPECT_EQ(at.rgb() & 0xFFFFFF, accent & 0xFFFFFF);
  ComPtr<ILWScrollBar> bar;
  ASSERT_EQ(QueryAs<ILWScrollView>(list.get())->GetScrollBar(kScrollVertical, bar.Put()), S_OK);
  LONG lo = 0, hi = 0;
  bar->GetScrollRange(&lo, &hi);
  // An upper end above zero means that the rows are taller than the view and there is something to
  // scroll.
  EXPECT_GT(hi, 0);
  win->CloseWindow(FALSE);
}

}  // namespace

// The focus ring of a check box goes round its text and leaves every stroke of it as it was: a content-sized box
// whose last letter ends at its edge still shows it whole.
TEST_F(LwTest, TheFocusRingOfACheckBoxLeavesItsTextWhole) {
  constexpr char kBoxXml[] = R"(<layouts>
  <Panel name="Boxes" padding="12" background="@surface">
    <CheckButton name="Plain" class="checkbutton" text="Plain look: white panels behind what you type"/>
  </Panel>
</layouts>)";
  ILWElement* made = nullptr;
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(Layout("Boxes.xml", kBoxXml, "Boxes"), &made, nullptr, u"", 0), S_OK);
  ComPtr<ILWElement> boxes = ComPtr<ILWElement>::Adopt(made);
  auto win = Window(boxes.get(), 420, 60);
  ComPtr<ILWElement> box;
  ASSERT_EQ(boxes->FindChild(u"Plain", box.Put()), S_OK);
  lw::Node* n = lw::Node::From(box.get());
  // The box within the window, in logical pixels; the lambda below scales it to device pixels
  // before cutting.
  const QRect area(n->WindowOrigin(), n->rect().size());
  const auto shot = [&] {
    // Pending events run first, so a focus change made just before is painted by the time of the
    // grab.
    QCoreApplication::processEvents();
    // One fixed format without alpha lets the images and their pixels be compared directly.
    QImage all = Widget(win.get())->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return all.copy(QRect(area.topLeft() * all.devicePixelRatio(), area.size() * all.devicePixelRatio()));
  };
  // Must be taken before SetFocus, as it is the reference for which pixels belong to the text.
  const QImage unfocused = shot();
  QueryAs<ILWControl>(box.get())->SetFocus();
  const QImage focused = shot();
  // Without a visible ring the two images would be equal, and the check for covered pixels would
  // pass without proving anything.
  ASSERT_NE(focused, unfocused) << "the ring shows";
  int ink = 0, covered = 0;
  for (int y = 0; y < unfocused.height(); ++y) {
    for (int x = 0; x < unfocused.width(); ++x) {
      // Lightness runs from 0 for black to 255 for white. Pixels from 160 up count as background,
      // which the ring may colour; darker ones are strokes and must stay as they are.
      if (unfocused.pixelColor(x, y).lightness() >= 160) continue;
      ++ink;
      // The comparison adds 1 for a dark pixel that changed and 0 for one that did not.
      covered += unfocused.pixel(x, y) != focused.pixel(x, y);
    }
  }
  // Guards the next check: with nothing drawn, no pixel could be covered and the test would pass
  // on a blank box.
  EXPECT_GT(ink, 100) << "the box and its text are drawn";
  EXPECT_EQ(covered, 0) << "of " << ink << " dark pixels";
  win->CloseWindow(FALSE);
}
