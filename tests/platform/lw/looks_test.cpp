// Colour fills, drawables and memory images: made in layouts as parentless
// nodes, drawn on canvases, and taken by frames as their background.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/com/object.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/text.h"
#include "support/slips/logged_slips.h"
#include "support/ui/driver.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

// Each test turns layout nodes or raw bytes into drawing objects, has them painted, and compares
// single pixels of the result with the colours below. Layout writes the XML into the skin folder,
// Ref names a node in it, and Look creates that node, so Layout has to run before a reference is
// used. Pixels come back in two ways: PixelOf reads a canvas, while window tests take a screenshot
// and scale their layout coordinates to its size. Listener classes stand in for code that reacts
// to hover or draws its own row, and they leave what they saw in fields for the test to check.
constexpr COLORREF kBlue = 0xFF2060C0;
// Alpha is the top byte, then red, green and blue. That is also the order of QRgb, so a plain cast
// is enough to compare these with a pixel.
constexpr COLORREF kRed = 0xFFE03020;
constexpr COLORREF kGreen = 0xFF20A040;

// The pixel checks depend on these numbers. Swatch covers x 20 to 140 and y 20 to 80, Play x 160
// to 220 and y 30 to 70. In Rows the first row starts at 8,8 and the second at y 8 + 44 + 6 = 58.
// Broken and BadRadius are meant to fail when created.
constexpr char kLooks[] = R"(<layouts>
  <ColorFill name="PanelFill" color="#FF2060C0" radius="2"/>
  <Drawable name="PlayNormal" color="#FF20A040" radius="4"/>
  <Drawable name="PlayOver" color="#FFE03020" bordercolor="#FF000000" borderwidth="1"/>
  <Drawable name="PlayPicture" image="sysres:Common\Face_Default.png"/>
  <Drawable name="Broken" image="sysres:Common\NoSuchPicture.png"/>
  <ColorFill name="BadRadius" radius="-3"/>
  <Control name="Stage" background="@surface">
    <Panel name="Swatch" width="120" height="60" margin="20,20,0,0"/>
    <Panel name="Play" width="60" height="40" margin="160,30,0,0"/>
  </Control>
  <Control name="Rows" background="@surface" flow="column" spacing="6" padding="8,8,8,8">
    <Panel name="DrawnRow" ownerdraw="true" anchor="TOPLEFT,RIGHT" height="44"/>
    <Panel name="PlainRow" anchor="TOPLEFT,RIGHT" height="44"/>
  </Control>
</layouts>)";

// Creates the node that ref names and answers it as I. The result is null both when creation fails
// and when the object has no such interface, so callers test it before use.
template <class I>
ComPtr<I> Look(lwtest::LwTest* t, const std::u16string& ref) {
  ILWElement* made = nullptr;
  if (FAILED(Util::LW::RawCreateLWElementByXtml(ref, &made, nullptr, {}, 0))) return nullptr;
  // Adopt takes over the reference that creation handed out in made.
  return ComPtr<ILWElement>::Adopt(made).As<I>();
}

// Reads one pixel by saving the whole canvas as a PNG in the temp folder and loading it again.
// Each call takes a fresh snapshot, so drawing done between two calls is seen. Answers 0 when no
// image could be loaded.
QRgb PixelOf(ILWCanvas* canvas, ILWImage** keep, int x, int y) {
  ComPtr<ILWImage> texture;
  canvas->ToTexture(texture.Put());
  // The process id keeps test processes that run side by side from overwriting each other's file.
  const QString file = QDir::temp().filePath(QStringLiteral("lw_looks_%1.png").arg(QCoreApplication::applicationPid()));
  texture->SaveToFile(file.toStdU16String());
  QImage img(file);
  QFile::remove(file);
  if (keep) *keep = nullptr;
  return img.isNull() ? 0 : img.pixel(x, y);
}

class LooksTest : public lwtest::LwTest {};

TEST_F(LooksTest, LayoutLooksDrawOnCanvasesAndBadOnesFailWithTheNodeNamed) {
  Layout("looks.xml", kLooks, "PanelFill");
  auto fill = Look<ILWColorFill>(this, Ref("looks.xml", "PanelFill"));
  auto normal = Look<ILWDrawable>(this, Ref("looks.xml", "PlayNormal"));
  auto over = Look<ILWDrawable>(this, Ref("looks.xml", "PlayOver"));
  auto picture = Look<ILWDrawable>(this, Ref("looks.xml", "PlayPicture"));
  // Stops here if one is missing, since all four are dereferenced below.
  ASSERT_TRUE(fill && normal && over && picture);
  COLORREF c = 0;
  fill->GetColor(&c);
  EXPECT_EQ(c, kBlue);
  SIZE natural{};
  picture->GetNaturalSize(&natural);
  EXPECT_GT(natural.cx, 0);
  normal->GetNaturalSize(&natural);
  // natural still held the picture's width before this call, so the 0 has to come from the
  // drawable itself.
  EXPECT_EQ(natural.cx, 0);

  auto canvas = Util::LW::Create<ILWCanvas>();
  ASSERT_EQ(canvas->Create(40, 20), S_OK);
  EXPECT_EQ(fill->Draw(canvas.get(), RECT{0, 0, 20, 20}), S_OK);
  EXPECT_EQ(over->Draw(canvas.get(), RECT{20, 0, 40, 20}, 255), S_OK);
  EXPECT_EQ(PixelOf(canvas.get(), nullptr, 10, 10), static_cast<QRgb>(kBlue));
  EXPECT_EQ(PixelOf(canvas.get(), nullptr, 30, 10), static_cast<QRgb>(kRed));
  // Column 20 is the first one of the drawable's rectangle, where its one pixel border lies. Black
  // gives red 0, while the face would give 0xE0.
  EXPECT_EQ(qRed(PixelOf(canvas.get(), nullptr, 20, 10)), 0);  // the border
  // The fill's round corner leaves its very corner see-through; its edge is solid.
  EXPECT_LT(qAlpha(PixelOf(canvas.get(), nullptr, 0, 0)), 0xFF);
  // Halfway down the left edge, well clear of the corners with their radius of 2.
  EXPECT_EQ(qAlpha(PixelOf(canvas.get(), nullptr, 0, 10)), 0xFF);

  // A canvas that was never created, or an object that is none, is refused.
  auto blank = Util::LW::Create<ILWCanvas>();
  EXPECT_EQ(normal->Draw(blank.get(), RECT{0, 0, 4, 4}, 255), E_INVALIDARG);
  EXPECT_EQ(fill->Draw(nullptr, RECT{0, 0, 4, 4}), E_INVALIDARG);

  // Stands before the loads that fail, so that it can be asked afterwards what they reported.
  support::ExpectedSlips slips;
  for (const char* bad : {"Broken", "BadRadius"}) {
    // Without this the lines left by Broken would already satisfy the file name check for
    // BadRadius.
    log_.clear();
    EXPECT_FALSE(Look<ILWElement>(this, Ref("looks.xml", bad))) << bad;
    EXPECT_TRUE(Logged(u"looks.xml")) << bad;
    EXPECT_TRUE(Logged(QString::fromUtf8(bad).toStdU16String())) << bad;
  }
  // The message must give the reason as well as the place. The doubled backslash here is the
  // single one in the raw string of kLooks.
  EXPECT_TRUE(slips.Saw(u"image \"sysres:Common\\NoSuchPicture.png\" is not in the skin")) << slips.count();
}

// Swaps a frame's background look while the pointer is over it, as a button drawn by code does.
class HoverLook final : public com::Object<ILWFrameListener> {
 public:
  HoverLook(ILWFrame* frame, ILWDrawable* normal, ILWDrawable* over) : frame_(frame), normal_(normal), over_(over) {}
  HRESULT OnNotify(ILWElement* sender, LWEvent* e, BOOL*, LRESULT*) override {
    // The two pointers are of different interfaces, so the frame is first asked for its
    // ILWElement. Events sent by another element are passed over.
    if (QueryAs<ILWElement>(frame_).get() != sender) return S_OK;
    if (e->id == FrameEvent::kMouseEnter) frame_->SetBackground(over_.get());
    if (e->id == FrameEvent::kMouseLeave) frame_->SetBackground(normal_.get());
    return S_OK;
  }

 private:
  // A plain pointer that holds no reference: the frame has to outlive the listener's last event.
  // The looks are held, so they can be swapped in at any time until then.
  ILWFrame* frame_;
  ComPtr<ILWDrawable> normal_, over_;
};

TEST_F(LooksTest, FramesPaintTheirBackgroundLookAndSwapItUnderThePointer) {
  Layout("looks.xml", kLooks, "PanelFill");
  ILWElement* made = nullptr;
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(Ref("looks.xml", "Stage"), &made, nullptr, {}, 0), S_OK);
  ComPtr<ILWElement> stage = ComPtr<ILWElement>::Adopt(made);
  auto win = Window(stage.get(), 260, 110);
  auto swatch = QueryAs<ILWFrame>(ui::Find(stage.get(), u"Swatch").get());
  auto play = QueryAs<ILWFrame>(ui::Find(stage.get(), u"Play").get());
  auto fill = Look<ILWColorFill>(this, Ref("looks.xml", "PanelFill"));
  auto normal = Look<ILWDrawable>(this, Ref("looks.xml", "PlayNormal"));
  auto over = Look<ILWDrawable>(this, Ref("looks.xml", "PlayOver"));
  ASSERT_EQ(swatch->SetBackground(fill.get()), S_OK);
  ASSERT_EQ(play->SetBackground(normal.get()), S_OK);
  // Only drawing objects can be a background.
  EXPECT_EQ(play->SetBackground(stage.get()), E_INVALIDARG);
  auto ear = com::Make<HoverLook>(play.get(), normal.get(), over.get());
  QueryAs<ILWListenerHost>(play.get())->AddListener(ear.get());

  // Takes a new screenshot and reads the pixel at a point given in window units. On a screen with
  // scaling the image is larger: at 520 pixels wide the ratio is 2, and 80,50 is read at 160,100.
  // A missing image gives 0, which is none of the three colours.
  auto pixel = [&](const char* name, int x, int y) {
    const QString path = ui::Screenshot(win.get(), name);
    QImage img(path);
    const qreal ratio = img.isNull() ? 1 : img.width() / 260.0;
    return img.isNull() ? QRgb{0} : img.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
  };
  // 80,50 is the centre of Swatch and 190,50 the centre of Play.
  EXPECT_EQ(pixel("looks_normal", 80, 50), static_cast<QRgb>(kBlue));
  EXPECT_EQ(pixel("looks_normal", 190, 50), static_cast<QRgb>(kGreen));
  ASSERT_TRUE(ui::Hover(play.get()));
  EXPECT_EQ(pixel("looks_hover", 190, 50), static_cast<QRgb>(kRed));
  // Moving onto Swatch takes the pointer off Play, which sends the leave event that restores the
  // normal look.
  ASSERT_TRUE(ui::Hover(swatch.get()));
  EXPECT_EQ(pixel("looks_left", 190, 50), static_cast<QRgb>(kGreen));

  // A fill changed later shows at once; a cleared background shows the frame's colour.
  fill->SetColor(kRed);
  // SetBackground is not called again, so the frame must be drawing from the same fill object that
  // was changed.
  EXPECT_EQ(pixel("looks_refilled", 80, 50), static_cast<QRgb>(kRed));
  swatch->SetBackground(nullptr);
  EXPECT_NE(pixel("looks_cleared", 80, 50), static_cast<QRgb>(kRed));
  // Taken off while play is still held, because the listener keeps only a plain pointer to it.
  QueryAs<ILWListenerHost>(play.get())->RemoveListener(ear.get());
  win->CloseWindow(FALSE);
}

// Eight units of padding surround the buttons, so a point such as 2,2 lies in the bar but on
// neither button. The height, 8 + 40 + 8, is exactly the window's 56.
constexpr char kFlatButtons[] = R"(<layouts>
  <Control name="Bar" background="@surface" flow="row" spacing="8" padding="8,8,8,8">
    <Button name="Icon" class="FlatButton" width="40" height="40" normalImage="sysres:Common\Face_Default.png"/>
    <Button name="Text" class="FlatButton" width="60" height="40" text="More"/>
  </Control>
</layouts>)";

TEST_F(LooksTest, AFlatButtonDrawsItsHoverBackdropUnderItsIconOrText) {
  ILWElement* made = nullptr;
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(Layout("flat.xml", kFlatButtons, "Bar"), &made, nullptr, {}, 0), S_OK);
  ComPtr<ILWElement> bar = ComPtr<ILWElement>::Adopt(made);
  auto win = Window(bar.get(), 140, 56);
  COLORREF hover = 0;
  // The hover colour is asked of the theme, so the test holds whatever value the theme gives it.
  ASSERT_TRUE(Util::LW::GetThemeColor(u"@surfaceHover", &hover));
  // What the button's middle shows, and whether its corner, outside the round icon, shows the hover colour.
  struct Seen {
    QImage middle;
    bool edge_hover;
  };
  auto seen = [&](ILWElement* button, const char* name) {
    QImage img(ui::Screenshot(win.get(), name));
    lw::Node* n = lw::Node::From(button);
    const qreal ratio = img.isNull() ? 1 : img.width() / 140.0;
    // The button's place in pixels of the screenshot: origin and size are both scaled from window
    // units.
    const QRect r(n->WindowOrigin() * ratio, n->rect().size() * ratio);
    // Four units in from the button's top left corner, far enough to miss a rounded edge.
    const QColor edge = img.pixelColor(r.topLeft() + QPoint(4, 4) * ratio);
    // A quarter is cut off on each side, so a button 40 wide keeps its middle 20. Alpha is masked
    // out of the colour comparison, leaving red, green and blue.
    return Seen{img.copy(r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4)),
                (edge.rgb() & 0xFFFFFF) == (hover & 0xFFFFFF)};
  };
  for (const char16_t* name : {u"Icon", u"Text"}) {
    auto button = ui::Find(bar.get(), name);
    ASSERT_TRUE(button);
    // Parks the pointer in the padding first. On the second pass it would otherwise still stand on
    // the previous button.
    ASSERT_TRUE(ui::Hover(bar.get(), QPoint(2, 2)));
    const Seen before = seen(button.get(), "flat_button_normal");
    ASSERT_TRUE(ui::Hover(button.get()));
    const Seen over = seen(button.get(), "flat_button_hover");
    EXPECT_FALSE(before.edge_hover);
    EXPECT_TRUE(over.edge_hover) << "the backdrop shows under the pointer";
    // The icon or the text still stands on the backdrop: its middle is not one flat colour.
    const QRgb first = over.middle.pixel(0, 0);
    // One pixel that differs from the first is enough, and both loops stop there.
    bool drawn = false;
    for (int y = 0; y < over.middle.height() && !drawn; ++y)
      for (int x = 0; x < over.middle.width() && !drawn; ++x) drawn = over.middle.pixel(x, y) != first;
    EXPECT_TRUE(drawn) << "the content shows over the backdrop";
  }
  win->CloseWindow(FALSE);
}

// Draws a row on the canvas that comes with its paint, as a message row draws itself.
class RowPainter final : public com::Object<ILWFrameListener> {
 public:
  explicit RowPainter(ILWDrawable* look) : look_(look) {}
  HRESULT OnNotify(ILWElement* sender, LWEvent* e, BOOL*, LRESULT*) override {
    // Other events, and a paint that brings no canvas, are ignored.
    if (e->id != FrameEvent::kCanvasPaint || !e->canvas) return S_OK;
    std::u16string name;
    sender->GetName(&name);
    painted.push_back(name);
    SIZE size{};
    e->canvas->GetSize(&size);
    sizes.push_back(size);
    // Coordinates count from the row's own corner, not the window's. The look fills the left 40
    // units, the blue square follows at 50, and the text starts at 80, so it covers neither of the
    // spots the test samples.
    look_->Draw(e->canvas, RECT{0, 0, 40, size.cy}, 255);
    e->canvas->FillRect(RECT{50, 10, 70, 30}, kBlue);
    e->canvas->DrawText(u"Drawn by its owner", RECT{80, 0, size.cx, size.cy}, {}, 0xFF202020, kTextVCenter);
    filter = e->canvas->Filter(kFilterGrey, 0);
    // Holds the canvas beyond its paint, so the test can try to draw on it when the paint is over.
    kept = e->canvas;
    return S_OK;
  }
  std::vector<std::u16string> painted;
  std::vector<SIZE> sizes;
  // Starts as success, so the refusal the test expects can only come from a paint.
  HRESULT filter = S_OK;
  ComPtr<ILWCanvas> kept;

 private:
  ComPtr<ILWDrawable> look_;
};

// A button's text stands in its middle unless its layout puts it at the left, as the rows of a suggestion list do.
TEST_F(LooksTest, AButtonsTextStandsWhereItsAlignmentSays) {
  constexpr char kRows[] = R"(<layouts>
  <Control name="Rows" background="@surface" flow="column">
    <Button name="Middle" class="FlatButton" width="200" height="24" text="Guangzhou"/>
    <Button name="Left" class="FlatButton" width="200" height="24" text="Guangzhou" align="left"/>
  </Control>
</layouts>)";
  ILWElement* made = nullptr;
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(Layout("rows.xml", kRows, "Rows"), &made, nullptr, {}, 0), S_OK);
  ComPtr<ILWElement> rows = ComPtr<ILWElement>::Adopt(made);
  auto win = Window(rows.get(), 200, 48);
  const QImage img(ui::Screenshot(win.get(), "button_alignment"));
  ASSERT_FALSE(img.isNull());
  const qreal ratio = img.width() / 200.0;
  // Where the first ink of a row is, from the left.
  auto ink = [&](const char16_t* name) {
    lw::Node* n = lw::Node::From(ui::Find(rows.get(), name).get());
    const QRect r(n->WindowOrigin() * ratio, n->rect().size() * ratio);
    // The corner pixel serves as the ground colour, and any pixel that differs from it counts as
    // ink.
    const QRgb ground = img.pixel(r.topLeft());
    // Columns are the outer loop, so the first hit is the leftmost ink of the row, whatever its
    // height. The offset is turned back into window units, and a row of one colour gives -1.
    for (int x = r.left(); x <= r.right(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y)
        if (img.pixel(x, y) != ground) return static_cast<int>((x - r.left()) / ratio);
    return -1;
  };
  const int middle = ink(u"Middle"), left = ink(u"Left");
  EXPECT_GT(middle, 40);
  // Rules out the -1 of a row without ink, which the upper limit alone would let through.
  EXPECT_GE(left, 0);
  EXPECT_LE(left, 10) << "at the left, after the padding";
  win->CloseWindow(FALSE);
}

TEST_F(LooksTest, AnElementThatDrawsItselfGetsACanvasWhileItIsPaintedAndOnlyThen) {
  Layout("looks.xml", kLooks, "PanelFill");
  ILWElement* made = nullptr;
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(Ref("looks.xml", "Rows"), &made, nullptr, {}, 0), S_OK);
  ComPtr<ILWElement> rows = ComPtr<ILWElement>::Adopt(made);
  auto normal = Look<ILWDrawable>(this, Ref("looks.xml", "PlayNormal"));
  auto painter = com::Make<RowPainter>(normal.get());
  auto drawn = ui::Find(rows.get(), u"DrawnRow");
  auto plain = ui::Find(rows.get(), u"PlainRow");
  // Both rows share one painter, so a paint request to the plain row would show up as its name in
  // the list. Listening starts before the window is shown, so the first paint is heard.
  QueryAs<ILWListenerHost>(drawn.get())->AddListener(painter.get());
  QueryAs<ILWListenerHost>(plain.get())->AddListener(painter.get());
  auto win = Window(rows.get(), 300, 120);
  const QString path = ui::Screenshot(win.get(), "owner_drawn_row");
  QImage shot(path);
  ASSERT_FALSE(shot.isNull());
  const qreal ratio = shot.width() / 300.0;
  auto at = [&](int x, int y) { return shot.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)); };

  // Only the row that draws itself is asked, with its own size, and what it drew shows at its place.
  ASSERT_FALSE(painter->painted.empty());
  // A row may be painted more than once, so the names are checked rather than their number.
  for (const auto& name : painter->painted) EXPECT_EQ(name, u"DrawnRow");
  // The row is anchored left and right, so it spans the window less 8 of padding on each side:
  // 284.
  EXPECT_EQ(painter->sizes.back().cx, 300 - 16);
  EXPECT_EQ(painter->sizes.back().cy, 44);
  // The row's origin is 8,8, and 20,22 within it is the centre of the 40 by 44 look. The next
  // check hits the centre of the blue square in the same way.
  EXPECT_EQ(at(8 + 20, 8 + 22), static_cast<QRgb>(kGreen));
  EXPECT_EQ(at(8 + 60, 8 + 20), static_cast<QRgb>(kBlue));
  // The same spot within the second row, whose top is at 58: y is 78.
  EXPECT_NE(at(8 + 60, 8 + 44 + 6 + 20), static_cast<QRgb>(kBlue)) << "the plain row draws nothing of it";
  // The window's canvas cannot be filtered, and once the paint is over it draws nothing.
  EXPECT_EQ(painter->filter, E_NOTIMPL);
  ASSERT_TRUE(painter->kept);
  // The canvas itself answers E_UNEXPECTED, while a drawable given that canvas answers
  // E_INVALIDARG, as it does for one never created.
  EXPECT_EQ(painter->kept->FillRect(RECT{0, 0, 4, 4}, kRed), E_UNEXPECTED);
  EXPECT_EQ(normal->Draw(painter->kept.get(), RECT{0, 0, 4, 4}, 255), E_INVALIDARG);
  QueryAs<ILWListenerHost>(drawn.get())->RemoveListener(painter.get());
  QueryAs<ILWListenerHost>(plain.get())->RemoveListener(painter.get());
  win->CloseWindow(FALSE);
}

TEST_F(LooksTest, MemoryImagesTakePixelsOrEncodedBytesAndOtherImagesTakeThemOver) {
  auto mem = Util::LW::Create<ILWMemoryImage>();
  ASSERT_TRUE(mem);
  // Two by two: blue, red / green, transparent (bytes blue, green, red, alpha).
  const BYTE pixels[] = {0xC0, 0x60, 0x20, 0xFF, 0x20, 0x30, 0xE0, 0xFF, 0, 0, 0, 0,  // row 0 + padding
                         0x40, 0xA0, 0x20, 0xFF, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0};
  // The stride of 12 is two pixels of 4 bytes plus 4 of padding, so the second row starts at byte
  // 12.
  EXPECT_EQ(mem->LoadFromPixels(2, 2, 12, pixels), S_OK);
  SIZE size{};
  mem->GetImageSize(&size);
  EXPECT_EQ(size.cx, 2);
  EXPECT_EQ(size.cy, 2);
  DWORD state = 0;
  mem->GetPictureState(&state);
  EXPECT_EQ(state, 1u);

  struct Bad {
    LONG w, h, stride;
    const BYTE* data;
  };
  // Each case breaks one rule: a stride of 7 where a row needs 8, no width, a negative height, no
  // data. In the last the stride fits the width, 20000 * 4, so the size itself is refused. It must
  // be refused before reading, as pixels holds only 24 bytes.
  for (const Bad& b : {Bad{2, 2, 7, pixels}, Bad{0, 2, 12, pixels}, Bad{2, -1, 12, pixels}, Bad{2, 2, 12, nullptr},
                       Bad{20000, 1, 80000, pixels}}) {
    EXPECT_EQ(mem->LoadFromPixels(b.w, b.h, b.stride, b.data), E_INVALIDARG) << b.w << "x" << b.h << "/" << b.stride;
  }

  // Another image takes the pixels over and draws them.
  auto view = Util::LW::Create<ILWImage>();
  // mem still has to hold the first four pixels here: the refused loads must not have touched
  // them.
  ASSERT_EQ(view->SetTexture(mem.get()), S_OK);
  auto canvas = Util::LW::Create<ILWCanvas>();
  canvas->Create(2, 2);
  // Canvas and image are both two by two, so each canvas pixel shows exactly one image pixel.
  ASSERT_EQ(view->Draw(canvas.get(), RECT{0, 0, 2, 2}, 255), S_OK);
  EXPECT_EQ(PixelOf(canvas.get(), nullptr, 0, 0), static_cast<QRgb>(kBlue));
  EXPECT_EQ(PixelOf(canvas.get(), nullptr, 1, 0), static_cast<QRgb>(kRed));
  EXPECT_EQ(PixelOf(canvas.get(), nullptr, 0, 1), static_cast<QRgb>(kGreen));
  EXPECT_EQ(qAlpha(PixelOf(canvas.get(), nullptr, 1, 1)), 0);

  // Encoded bytes, as a picture editor hands over a bitmap; garbage fails and marks the image.
  QImage bitmap(3, 1, QImage::Format_RGB32);
  bitmap.fill(QColor::fromRgba(kGreen));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file extension to tell it by.
  bitmap.save(&buffer, "BMP");
  ASSERT_EQ(mem->LoadFromMemory(reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<DWORD>(bytes.size())),
            S_OK);
  mem->GetImageSize(&size);
  // The earlier image was 2 wide, so 3 shows that the new one replaced it.
  EXPECT_EQ(size.cx, 3);
  const BYTE junk[] = {1, 2, 3, 4};
  // Bytes that cannot be decoded give E_FAIL, unlike the bad arguments above, and move the state
  // from 1 to 2.
  EXPECT_EQ(mem->LoadFromMemory(junk, sizeof junk), E_FAIL);
  mem->GetPictureState(&state);
  EXPECT_EQ(state, 2u);
}

}  // namespace
