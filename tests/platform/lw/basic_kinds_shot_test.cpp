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
  ComPtr<ILWElement> kinds = ComPtr<ILWElement>::Adopt(made);
  auto win = Window(kinds.get(), 360, 420);
  QImage shot = Widget(win.get())->grab().toImage();
  QDir().mkpath(QStringLiteral("%1/screenshots").arg(qEnvironmentVariable("SKRIB_BUILD_DIR", QStringLiteral("."))));
  shot.save(QStringLiteral("%1/screenshots/lw_basic_kinds.png")
                .arg(qEnvironmentVariable("SKRIB_BUILD_DIR", QStringLiteral("."))));

  // The primary button is filled with the accent colour; the list's bar shows.
  ComPtr<ILWElement> ok, list;
  ASSERT_EQ(kinds->FindChild(u"Ok", ok.Put()), S_OK);
  ASSERT_EQ(kinds->FindChild(u"List", list.Put()), S_OK);
  lw::Node* n = lw::Node::From(ok.get());
  QPoint mid = n->WindowOrigin() + QPoint(3, n->rect().height() / 2);
  COLORREF accent = 0;
  Util::LW::GetThemeColor(u"@accent", &accent);
  QColor at = shot.pixelColor(mid * shot.devicePixelRatio());
  EXPECT_EQ(at.rgb() & 0xFFFFFF, accent & 0xFFFFFF);
  ComPtr<ILWScrollBar> bar;
  ASSERT_EQ(QueryAs<ILWScrollView>(list.get())->GetScrollBar(kScrollVertical, bar.Put()), S_OK);
  LONG lo = 0, hi = 0;
  bar->GetScrollRange(&lo, &hi);
  EXPECT_GT(hi, 0);
  win->CloseWindow(FALSE);
}

}  // namespace
