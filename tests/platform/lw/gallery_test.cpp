// One window with every kind of control, saved as a picture to look at, and the
// floating kinds (menu, bubble tip) beside it; then the drawing objects and the
// animations, which are seen through what they draw and where they put frames.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/animation.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/manual_clock.h"
#include "support/slips/logged_slips.h"
#include "support/ui/driver.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

// Builds one window from an inline layout, puts text, a selection and scrolling into its controls,
// checks that the column's children do not overlap and saves a picture of it. A menu and a bubble
// tip are then opened over the same window. The other two tests need no layout: one draws on a
// canvas and reads pixels back from saved files, the other moves a manual clock forward and reads
// where a box stands after each step. The keys below name the values of the link node that goes
// into the rich text.
inline constexpr Key<std::u16string> kLabel{u"label"};
inline constexpr Key<std::u16string> kContent{u"content"};
inline constexpr Key<std::u16string> kConfig{u"config"};
inline constexpr Key<std::u16string> kToolTip{u"toolTip"};

// The first test depends on some of these numbers. The padding of 16 at each side leaves 360 - 32
// = 328 for the column, the 14 above and below leaves 560 - 28 = 532, and the Send button's 76 by
// 30 gives the point at which the bubble aims. Change them together with the checks.
constexpr char kGallery[] = R"(<layouts>
  <Control name="Gallery" background="@surface" padding="16,14,16,14">
    <Panel name="Column" anchor="TOPLEFT,RIGHT" flow="column" spacing="10">
      <Static name="Title" class="Title" text="Every control" anchor="TOPLEFT,RIGHT"/>
      <Static name="Plain" class="TextSecondary" anchor="TOPLEFT,RIGHT"
              text="A static wraps its text at the width of the panel, 中文也会换行，and keeps to its own lines."/>
      <Panel name="Buttons" flow="row" spacing="8" height="30">
        <Button name="Cancel" class="Button" text="Cancel" width="76" height="30"/>
        <Button name="Send" class="PrimaryButton" text="Send" width="76" height="30"/>
        <Button name="More" class="FlatButton" text="More…" width="64" height="30"/>
        <Image name="Face" image="sysres:Common\Face_Default.png" width="20" height="20" margin="0,5,0,0"/>
      </Panel>
      <Panel name="Checks" flow="row" spacing="16" height="20">
        <CheckButton name="Remember" class="checkbutton" text="Remember me" checked="true"/>
        <CheckButton name="Public" class="checkbutton" text="Public"/>
      </Panel>
      <Edit name="Search" class="Edit" defaultText="Search people or topics" anchor="TOPLEFT,RIGHT" height="30"/>
      <RichStatic name="Message" anchor="TOPLEFT,RIGHT"/>
      <RichEdit name="Compose" class="RichEdit" anchor="TOPLEFT,RIGHT" height="64"
                defaultText="What is happening?"/>
      <ScrollView name="List" anchor="TOPLEFT,RIGHT" height="96" vscroll="true" background="@surfaceAlt">
        <Panel name="Rows" anchor="TOPLEFT,RIGHT" flow="column" padding="8,6,8,6" spacing="4">
          <Static class="Text" text="First row of a scrolled list"/>
          <Static class="Text" text="Second row"/>
          <Static class="Text" text="Third row"/>
          <Static class="Text" text="Fourth row"/>
          <Static class="Text" text="Fifth row"/>
          <Static class="Text" text="Sixth row, below the fold"/>
        </Panel>
      </ScrollView>
    </Panel>
  </Control>
</layouts>)";

class GalleryTest : public lwtest::LwTest {};

TEST_F(GalleryTest, EveryKindInOneWindowShowsWithoutGapsOrRawKeys) {
  ILWElement* made = nullptr;
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(Layout("gallery.xml", kGallery, "Gallery"), &made, nullptr, {}, 0),
            S_OK);
  // The raw create call hands back a plain pointer, so it is adopted here and the smart pointer
  // releases it when the test ends.
  ComPtr<ILWElement> gallery = ComPtr<ILWElement>::Adopt(made);
  auto win = Window(gallery.get(), 360, 560);
  win->SetBackgroundColor(0xFFFFFFFF);

  ComPtr<ILWRichStatic> message;
  ComPtr<ILWRichEdit> compose;
  // Both lookups must succeed before the lines below use the pointers, hence ASSERT and not
  // EXPECT.
  ASSERT_TRUE(lw::FindChildAs(QueryAs<ILWFrame>(gallery.get()).get(), u"Message", &message));
  ASSERT_TRUE(lw::FindChildAs(QueryAs<ILWFrame>(gallery.get()).get(), u"Compose", &compose));
  message->AppendText(u"Reading: ", 0, u"bodyBold", {});
  ComPtr<IMVData> link = Util::Data::CreateMVData();
  link->Set(kLabel, std::u16string(u"user:7"));
  link->Set(kContent, std::u16string(u"@小红"));
  link->Set(kConfig, std::u16string(u"Link"));
  link->Set(kToolTip, std::u16string(u"Open the profile"));
  message->AppendNode(u"link", link.get());
  message->AppendText(u" shared a photo ", 0, {}, {});
  message->AppendImage(u"sysres:Common\\Face_Default.png", 18, 18, u"face");
  message->AppendText(u" from the lake, with a long line that wraps onto the next row of the panel.", 0xFF4E5661, {},
                      {});
  // Typed keys, a face and inserted text all go into the same edit, so the picture shows the three
  // kinds of content side by side.
  ASSERT_TRUE(ui::Type(compose.get(), "Hi"));
  compose->InsertFace(1);
  compose->InsertText(u" 你好", nullptr);
  // The list is scrolled and the pointer is put over Send before the screenshot, so that the
  // picture shows a moved list and a hovered button as well as controls at rest.
  ui::Scroll(ui::Find(gallery.get(), u"List").get(), -120);
  ui::Hover(ui::Find(gallery.get(), u"Send").get());

  // Nothing is clipped or overlaps: each child of the column starts below the last one.
  auto column = ui::Find(gallery.get(), u"Column");
  DWORD count = 0;
  QueryAs<ILWFrame>(column.get())->GetChildCount(&count);
  // Starting at 0 also checks the first child, which may not begin above the column. Touching is
  // allowed: a child that ends at 20 lets the next one start at 20, but not at 19.
  LONG bottom = 0;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<ILWElement> child;
    QueryAs<ILWFrame>(column.get())->GetChildAt(i, child.Put());
    RECT r = lwtest::PosOf(child.get());
    EXPECT_GE(r.top, bottom) << i;
    EXPECT_GT(r.bottom - r.top, 0) << i;
    // Positions are relative to the column, so the limit is its width of 328 and not the 344 at
    // which the window's right padding starts.
    EXPECT_LE(r.right, 328) << i;
    bottom = r.bottom;
  }
  EXPECT_LE(bottom, 560 - 28);
  EXPECT_EQ(ui::ShownText(ui::Find(gallery.get(), u"Send").get()), u"Send");
  const QString path = ui::Screenshot(win.get(), "every_control");
  // Without a path there is nothing to load, so the test stops here; the next check then proves
  // that the file really decodes as a picture.
  ASSERT_FALSE(path.isEmpty());
  EXPECT_FALSE(QImage(path).isNull());

  // The floating kinds, each over the same window.
  auto menu = Util::LW::Create<ILWMenu>();
  for (const char16_t* text : {u"Reply", u"Rebroadcast", u"Copy text"}) {
    ComPtr<ILWMenuItem> item;
    menu->CreateItem(item.Put());
    item->SetName(text);
    item->SetText(text);
    menu->AppendItem(item.get());
  }
  menu->AppendSeparator();
  ComPtr<ILWMenuItem> checked;
  menu->CreateItem(checked.Put());
  checked->SetText(u"Show faces");
  checked->SetChecked(TRUE);
  menu->AppendItem(checked.get());
  // Queued before TrackPopup, because that call returns only once the menu is done: this code has
  // to run while the menu is open and make the choice that ends it. An ASSERT that fails in here
  // leaves only the lambda, not the test.
  ui::Later([] {
    auto open = ui::TopWindow(ILWMenu::kIid);
    ASSERT_TRUE(open);
    ui::Hover(ui::FindByText(open.get(), u"Rebroadcast").get());
    EXPECT_FALSE(ui::Screenshot(open.get(), "every_control_menu").isEmpty());
    EXPECT_TRUE(ui::ChooseMenuItem(u"Copy text"));
  });
  LRESULT chosen = 0;
  ASSERT_EQ(menu->TrackPopup(QueryAs<ILWFrame>(gallery.get()).get(), 100, 200, 0, &chosen), S_OK);
  EXPECT_EQ(chosen, 1);

  // The point 38, 30 is measured from the Send button: half of its width of 76 and its full height
  // of 30, which is the middle of its bottom edge.
  ASSERT_EQ(BubbleTipMgr2::PopupBubbleTip(QueryAs<ILWFrame>(ui::Find(gallery.get(), u"Send").get()).get(),
                                          u"Sent. It shows on your timeline in a moment.", u"TOPLEFT", POINT{38, 30},
                                          u"sysres:Misc\\Bluebar\\BlueBar001.png", 5000),
            S_OK);
  auto bubble = ui::TopWindow(ILWPopupTip::kIid);
  ASSERT_TRUE(bubble);
  RECT br{};
  bubble->GetWindowRect(&br);
  RECT send{};
  QueryAs<ILWFrame>(ui::Find(gallery.get(), u"Send").get())->GetRect(&send);
  EXPECT_EQ(br.top, send.top + 30);  // the pointer's tip touches the point
  EXPECT_FALSE(ui::Screenshot(bubble.get(), "every_control_bubble").isEmpty());
  BubbleTipMgr2::HideBubbleTip();
  win->CloseWindow(FALSE);
}

TEST_F(GalleryTest, CanvasDrawsTextImagesAndFiltersIntoATexture) {
  auto canvas = Util::LW::Create<ILWCanvas>(lw::kind::kCanvas);
  ASSERT_TRUE(canvas);
  ASSERT_EQ(canvas->Create(60, 30), S_OK);
  // A width of zero is refused, and the refusal must leave the canvas made above as it was: the
  // drawing below goes on with it, and the texture is still 60 wide.
  EXPECT_EQ(canvas->Create(0, 10), E_INVALIDARG);
  canvas->Clear(0xFFFFFFFF);
  canvas->FillRoundRect(RECT{0, 0, 30, 30}, 6, 0xFF3366E6);
  auto face = Util::LW::Create<ILWImage>();
  // The layout spells this path with capitals; here it is in lower case and has to load as well.
  ASSERT_EQ(face->LoadFromFile(u"sysres:common\\face_default.png"), S_OK);
  DWORD state = 0;
  face->GetPictureState(&state);
  EXPECT_EQ(state, 1u);
  // The picture starts at x = 32, to the right of the rounded box that ends at 30, so it does not
  // touch the pixel at 15, 15 that is read later.
  EXPECT_EQ(canvas->DrawImage(face.get(), RECT{32, 5, 52, 25}, 255), S_OK);
  auto format = Util::LW::Create<ILWTextFormat>();
  format->LoadFont(u"caption");
  format->SetText(u"Aa");
  SIZE measured{};
  format->Measure(-1, -1, &measured);
  EXPECT_GT(measured.cx, 0);
  EXPECT_GT(measured.cy, 0);
  EXPECT_EQ(format->Draw(canvas.get(), RECT{2, 2, 28, 28}), S_OK);
  ComPtr<ILWImage> texture;
  ASSERT_EQ(canvas->ToTexture(texture.Put()), S_OK);
  SIZE size{};
  texture->GetImageSize(&size);
  EXPECT_EQ(size.cx, 60);
  // The filter changes the canvas after the first texture was taken. That texture must keep its
  // colours, and only the second one, taken afterwards, may be grey.
  canvas->Filter(kFilterGrey, 0);
  ComPtr<ILWImage> grey;
  canvas->ToTexture(grey.Put());
  // The pixels are read by way of files: each texture is saved as PNG and loaded with QImage. The
  // directory and its files go when the object does.
  QTemporaryDir dir;
  ASSERT_EQ(texture->SaveToFile(dir.filePath("t.png").toStdU16String()), S_OK);
  ASSERT_EQ(grey->SaveToFile(dir.filePath("g.png").toStdU16String()), S_OK);
  const QImage colour(dir.filePath("t.png")), plain(dir.filePath("g.png"));
  // The fill 0xFF3366E6 has red 0x33 and blue 0xE6, so the two differ in the first picture; in a
  // grey pixel they are equal.
  EXPECT_NE(qRed(colour.pixel(15, 15)), qBlue(colour.pixel(15, 15)));  // the accent blue
  EXPECT_EQ(qRed(plain.pixel(15, 15)), qBlue(plain.pixel(15, 15)));    // now grey
  // A missing picture fails and says so; bytes that are no picture fail too.
  auto missing = Util::LW::Create<ILWImage>();
  // Must stand before the failing load, so that it is in place when the slip is reported.
  support::ExpectedSlips slips;
  EXPECT_TRUE(FAILED(missing->LoadFromFile(u"sysres:Common\\NotThere.png")));
  EXPECT_TRUE(slips.Saw(u"image \"sysres:Common\\NotThere.png\" is not in the skin")) << slips.count();
  missing->GetPictureState(&state);
  EXPECT_EQ(state, 2u);
  EXPECT_TRUE(Logged(u"NotThere.png"));
  const BYTE junk[] = {1, 2, 3};
  EXPECT_TRUE(FAILED(missing->LoadFromMemory(junk, sizeof junk)));
  auto font = Util::LW::Create<ILWFont>();
  EXPECT_EQ(font->LoadFont(u"title"), S_OK);
  LONG px = 0;
  font->GetPixelSize(&px);
  EXPECT_EQ(px, 16);
  EXPECT_TRUE(FAILED(font->LoadFont(u"com.mirevo.skrib:NoSuchFont")));
}

// An animation's steps come from the framework's timers: the test's clock drives them.
class Ends final : public com::Object<ILWAnimationSink> {
 public:
  // Keeps the states in the order they came, so a test can compare the whole list and notice one
  // that is reported twice.
  std::vector<DWORD> states;
  HRESULT OnAnimationState(IUnknown*, DWORD state) override {
    states.push_back(state);
    return S_OK;
  }
};

TEST_F(GalleryTest, MoveAndSizeAnimationsStepToTheirEndAndSayWhenTheyAreDone) {
  // Declared before the animations, so it is there when they start and outlives them. No real time
  // passes: frames come only from Advance.
  Taskline::ManualClock clock;
  auto box = Util::LW::Create<ILWStatic>();
  box->SetText(u"sliding");
  auto win = Window(nullptr, 300, 200);
  win->AddChild(QueryAs<ILWElement>(box.get()).get());
  auto move = Util::LW::Create<ILWMoveAnimation>(ILWMoveAnimation::kIid);
  ASSERT_TRUE(move);
  auto ends = com::Make<Ends>();
  move->SetTarget(box.get());
  move->SetFromTo(RECT{0, 0, 100, 20}, RECT{80, 40, 180, 60});
  move->SetTiming(80, 8);
  move->SetSink(ends.get());
  ASSERT_EQ(move->Start(), S_OK);
  // Start itself puts the box at the first rectangle, before the clock has moved.
  EXPECT_EQ(lwtest::PosOf(box.get()).left, 0);
  clock.Advance(40);
  const LONG half = lwtest::PosOf(box.get()).left;
  // 40 of 80 is half the time, and an even pace would give a left of 40. The band from 20 to 60
  // leaves room for a pace that is not even.
  EXPECT_GT(half, 20);
  EXPECT_LT(half, 60);
  clock.Advance(40);
  EXPECT_EQ(lwtest::PosOf(box.get()).left, 80);
  EXPECT_EQ(lwtest::PosOf(box.get()).top, 40);
  // Exactly two reports for a full run: the steps in between must not reach the sink.
  EXPECT_EQ(ends->states, (std::vector<DWORD>{kAnimationRunning, kAnimationEnded}));
  // The same object runs a second move, and a stop ends it where it stands.
  move->SetFromTo(RECT{80, 40, 180, 60}, RECT{0, 0, 100, 20});
  move->Start();
  // A quarter of the run, so the stop falls in the middle of it.
  clock.Advance(20);
  EXPECT_EQ(move->Stop(), S_OK);
  const LONG stopped = lwtest::PosOf(box.get()).left;
  // More than the 60 that were left, so a timer that went on after the stop would have moved the
  // box to its end by now.
  clock.Advance(100);
  EXPECT_EQ(lwtest::PosOf(box.get()).left, stopped);
  EXPECT_EQ(ends->states.back(), DWORD{kAnimationStopped});

  // This one gets no sink, and must still run to its last size.
  auto grow = Util::LW::Create<ILWSizeAnimation>(ILWSizeAnimation::kIid);
  grow->SetTarget(box.get());
  grow->SetFromTo(SIZE{10, 10}, SIZE{110, 30});
  grow->SetTiming(30, 3);
  grow->Start();
  clock.Advance(30);
  EXPECT_EQ(lwtest::SizeOf(box.get()).cx, 110);
  EXPECT_EQ(lwtest::SizeOf(box.get()).cy, 30);
  win->CloseWindow(FALSE);
}

}  // namespace
