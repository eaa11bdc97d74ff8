// The picture editor driven as a person would: open it on a local picture, choose
// tools on its bar, pick colours and filters, draw with the mouse, zoom with the
// wheel, and end with Finish, Undo or Exit.

#include "media/api/image_editor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <chrono>

#include "core/api/strings.h"
#include "media/api/image_filters.h"
#include "media/api/image_helper.h"
#include "media/api/picture_container.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/screens.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "src/media/media_fixture.h"
#include "support/report_log.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/services/filter_masks.h"

namespace {

using namespace std::chrono_literals;
using media_test::MakePicture;
using media_test::WriteHostFile;

constexpr char16_t kPictures[] = u"UserDataRoot:Pictures\\";
constexpr char16_t kCache[] = u"UserDataImage:Skrib\\";
constexpr DWORD kBlueGrey = 0x608090;
constexpr DWORD kRed = 0xFFFF0000;
constexpr auto kZoomTime = 400ms;  // thirty steps of 10 ms, with room

// The editor names its copy by a plain path.
CxImage ReadPicture(const std::u16string& path) {
  const std::vector<BYTE> bytes = media_test::ReadHostFile(u"OSRoot:" + path);
  CxImage picture;
  picture.Decode(bytes.data(), bytes.size(), kCxFormatUnknown);
  return picture;
}

DWORD Rgb(const CxImage& picture, LONG x, LONG y) { return picture.GetPixelColor(x, y) & 0xFFFFFF; }

// A PNG whose head announces a size and whose pixels are a few bytes: the size can be read, nothing decodes.
void AppendChunk(std::vector<BYTE>* png, const char* type, const std::vector<BYTE>& data) {
  const std::size_t start = png->size() + 4;
  for (int shift = 24; shift >= 0; shift -= 8) png->push_back(static_cast<BYTE>(data.size() >> shift));
  png->insert(png->end(), type, type + 4);
  png->insert(png->end(), data.begin(), data.end());
  quint32 crc = 0xFFFFFFFFu;
  for (std::size_t i = start; i < png->size(); ++i) {
    crc ^= (*png)[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int shift = 24; shift >= 0; shift -= 8) png->push_back(static_cast<BYTE>(crc >> shift));
}

std::vector<BYTE> PngHeadOnly(DWORD w, DWORD h) {
  std::vector<BYTE> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<BYTE> head;
  for (DWORD v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) head.push_back(static_cast<BYTE>(v >> shift));
  }
  for (BYTE b : {8, 2, 0, 0, 0}) head.push_back(b);
  AppendChunk(&png, "IHDR", head);
  AppendChunk(&png, "IDAT", {0x78, 0x9C, 0x03, 0x00});
  AppendChunk(&png, "IEND", {});
  return png;
}

class ImageEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }
  void TearDown() override {
    SkribImageHelper::CloseImageEditer();
    ui::Idle();
  }

  std::u16string Picture(const std::u16string& name, DWORD w, DWORD h, DWORD format = kCxFormatPng) {
    const std::u16string path = kPictures + name;
    WriteHostFile(path, MakePicture(w, h, format, kBlueGrey));
    return path;
  }

  void Open(const std::u16string& path) {
    SkribImageHelper::OpenLocalImageForEdit(path, calls.get(), kCookie);
    ui::Idle();
    ASSERT_TRUE(editor()) << "no editor window";
    panel = ui::Find(editor(), u"MainFrame.DrawPanel");
    ASSERT_TRUE(panel);
  }

  IImageUploadEditer* editor() { return CImageUploadEditerMgr::GetInstance().editor(); }
  ISKImageEditerMenuBar* bar() { return CImageUploadEditerMgr::GetInstance().bar(); }

  void ClickBar(std::u16string_view button) {
    ASSERT_TRUE(ui::Click(ui::Find(bar(), button).get())) << std::string(button.begin(), button.end());
    world.Advance(kZoomTime);
    ui::Idle();
  }
  void ClickIn(const ComPtr<ILWWindow>& window, std::u16string_view button) {
    ASSERT_TRUE(window);
    ASSERT_TRUE(ui::Click(ui::Find(window.get(), button).get()));
    ui::Idle();
  }
  ComPtr<ILWWindow> Colours() { return ui::WindowWith(u"CameraPelletteRedColor"); }
  ComPtr<ILWWindow> Filters() { return ui::WindowWith(u"F_FALL"); }

  SIZE Size(IUnknown* element) {
    SIZE s{};
    if (auto frame = QueryAs<ILWFrame>(element)) frame->GetSize(&s);
    return s;
  }
  RECT Rect(IUnknown* element) {
    RECT r{};
    if (auto frame = QueryAs<ILWFrame>(element)) frame->GetRect(&r);
    return r;
  }

  static constexpr DWORD kCookie = 41;
  Util::LW::ScopedScreens screens{{{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 1024}}}};
  support::TestWorld world;
  ComPtr<support::CCallbackLog> calls = com::Make<support::CCallbackLog>();
  ComPtr<ILWElement> panel;
};

TEST_F(ImageEditorTest, ASmallPictureSitsCentredInTheSmallestWindowWithTheBarUnderIt) {
  Open(Picture(u"small.png", 300, 200));
  RECT window{};
  editor()->GetWindowRect(&window);
  EXPECT_EQ(window.right - window.left, 499);
  EXPECT_EQ(window.bottom - window.top, 499);
  ComPtr<ILWElement> frame = ui::Find(editor(), u"MainFrame");
  EXPECT_EQ(Size(frame.get()).cx, 400);
  RECT at{};
  QueryAs<ILWFrame>(panel.get())->GetWindowPos(&at);
  EXPECT_EQ(at.left, 50);
  EXPECT_EQ(at.top, 100);
  EXPECT_EQ(Size(panel.get()).cx, 300);
  EXPECT_EQ(Size(panel.get()).cy, 200);
  RECT under{};
  bar()->GetWindowRect(&under);
  const RECT main = Rect(frame.get());
  EXPECT_EQ(under.top, main.bottom + 12);
  EXPECT_EQ(under.right, main.right);
  EXPECT_EQ(under.right - under.left, 260);
  ui::Screenshot(editor(), "image_editor_open");

  // A larger picture gives a larger window: it is never scaled down.
  SkribImageHelper::CloseImageEditer();
  Open(Picture(u"wide.png", 1000, 600));
  editor()->GetWindowRect(&window);
  EXPECT_EQ(window.right - window.left, 1099);
  EXPECT_EQ(window.bottom - window.top, 699);
}

TEST_F(ImageEditorTest, ARedRectangleAndAnArrowAreInTheFinishedCopy) {
  auto reports = com::Make<support::CReportLog>();
  Open(Picture(u"Holiday.PNG", 300, 200));
  ClickBar(u"ToolbarBtnRectangle");
  EXPECT_EQ(reports->Count(u"0x8002a21"), 1);
  ClickIn(Colours(), u"CameraPelletteRedColor");
  ClickIn(Colours(), u"CameraPelletteLineWidthBtnSevenPt");
  ui::Screenshot(bar(), "image_editor_bar");
  ui::Screenshot(Colours().get(), "image_editor_colours");
  // Right to left and bottom to top: the same rectangle as the other way.
  ASSERT_TRUE(ui::Drag(panel.get(), QPoint(200, 150), QPoint(40, 30)));
  ClickBar(u"ToolbarBtnArrow");
  ClickIn(Colours(), u"CameraPelletteRedColor");
  ClickIn(Colours(), u"CameraPelletteLineWidthBtnSevenPt");
  ASSERT_TRUE(ui::Drag(panel.get(), QPoint(60, 120), QPoint(250, 60)));
  ui::Idle();
  ui::Screenshot(editor(), "image_editor_rectangle_arrow");
  ClickBar(u"ToolbarBtnFinish");
  EXPECT_EQ(reports->Count(u"0x8002a2d"), 1);

  ASSERT_EQ(calls->calls.size(), 1u);
  EXPECT_EQ(calls->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(calls->calls[0].key, kCookie);
  const std::u16string saved = FS::ConvertToPureFile((std::u16string(kCache) + u"Holiday_Finish.png").c_str());
  EXPECT_EQ(calls->calls[0].data->Value(kEditImagePath), saved);
  EXPECT_EQ(calls->calls[0].data->Value(kEditSourcePath), saved);
  const CxImage copy = ReadPicture(saved);
  ASSERT_EQ(copy.GetWidth(), 300u);
  EXPECT_EQ(copy.GetType(), DWORD{kCxFormatPng});
  EXPECT_EQ(Rgb(copy, 120, 30), kRed & 0xFFFFFF) << "the rectangle's top edge";
  EXPECT_EQ(Rgb(copy, 40, 90), kRed & 0xFFFFFF) << "its left edge";
  EXPECT_EQ(Rgb(copy, 120, 90), kBlueGrey) << "inside it nothing changed";
  // The arrow's head is red at its end, where the pointer last moved.
  EXPECT_EQ(Rgb(copy, 244, 62), kRed & 0xFFFFFF);
  EXPECT_EQ(Rgb(copy, 10, 190), kBlueGrey);
  EXPECT_FALSE(editor()) << "Finish closes the editor";
}

// The large pictures of messages all carry the name "2000" in folders of their own in the cache: each edited copy
// stays beside its own picture, however the picture was named to the editor, and a later edit leaves it alone.
TEST_F(ImageEditorTest, EditedLargePicturesOfTheCacheKeepACopyEachBesideTheirPicture) {
  const struct {
    const char16_t* folder;
    bool plain;  // named by its plain path, as the host's viewer names it
    DWORD colour;
  } pictures[] = {
      {u"mblogpic/aa11", true, 0x2060C0}, {u"mblogpic/bb22", false, 0xC06020}, {u"mblogpic/cc33", true, 0x20C060}};
  std::vector<std::u16string> copies;
  for (const auto& p : pictures) {
    const std::u16string cached = kCache + std::u16string(p.folder) + u"/2000.jpg";
    WriteHostFile(cached, MakePicture(200, 150, kCxFormatJpg, p.colour));
    calls->calls.clear();
    Open(p.plain ? FS::ConvertToPureFile(cached.c_str()) : cached);
    ClickBar(u"ToolbarBtnBrush");
    ASSERT_TRUE(ui::Drag(panel.get(), QPoint(10, 10), QPoint(150, 120)));
    ClickBar(u"ToolbarBtnFinish");
    ASSERT_EQ(calls->calls.size(), 1u);
    ASSERT_EQ(calls->calls[0].result, CALLBACK_RESULT_SUCCEED);
    const std::u16string saved = calls->calls[0].data->Value(kEditImagePath);
    EXPECT_EQ(saved, FS::ConvertToPureFile((kCache + std::u16string(p.folder) + u"/2000_Finish.jpg").c_str()));
    copies.push_back(saved);
  }
  // Each copy is still of its own picture (JPEG: a colour comes back near, not equal).
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const CxImage copy = ReadPicture(copies[i]);
    ASSERT_EQ(copy.GetWidth(), 200u) << i;
    const DWORD rgb = Rgb(copy, 190, 140);
    for (int shift : {16, 8, 0}) {
      const int got = static_cast<int>((rgb >> shift) & 0xFF),
                want = static_cast<int>((pictures[i].colour >> shift) & 0xFF);
      EXPECT_NEAR(got, want, 16) << "copy " << i;
    }
  }
}

TEST_F(ImageEditorTest, WhatEndsWithoutAChangeAnswersFailureAndWritesNoFile) {
  struct Case {
    const char* what;
    std::vector<std::u16string_view> clicks;
    bool draw;
  };
  const Case cases[] = {
      {"exit after drawing", {u"ToolbarBtnRectangle"}, true},
      {"finish without drawing", {}, false},
      {"undo, then finish", {u"ToolbarBtnRectangle"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls->calls.clear();
    Open(Picture(u"scan", 200, 200));
    for (auto click : c.clicks) ClickBar(click);
    if (c.draw) {
      ASSERT_TRUE(ui::Drag(panel.get(), QPoint(10, 10), QPoint(90, 90)));
    }
    const bool exits = std::string(c.what).starts_with("exit");
    if (!exits && c.draw) ClickBar(u"ToolbarBtnUndo");
    ClickBar(exits ? u"ToolbarBtnExit" : u"ToolbarBtnFinish");
    ASSERT_EQ(calls->calls.size(), 1u);
    EXPECT_EQ(calls->calls[0].result, CALLBACK_RESULT_FAILED);
    EXPECT_FALSE(FS::IsFileExist((std::u16string(kCache) + u"scan_Finish.png").c_str()));
    EXPECT_FALSE(editor());
  }
}

// Escape leaves the editor as Exit does, from the picture's window and from the bar's.
TEST_F(ImageEditorTest, EscapeLeavesWithoutChangesAsExitDoes) {
  for (bool in_bar : {false, true}) {
    SCOPED_TRACE(in_bar ? "the bar" : "the picture");
    calls->calls.clear();
    Open(Picture(u"scan", 200, 200));
    ClickBar(u"ToolbarBtnRectangle");
    ASSERT_TRUE(ui::Drag(panel.get(), QPoint(10, 10), QPoint(90, 90)));
    if (in_bar) {
      ASSERT_TRUE(ui::Key(bar(), Qt::Key_Escape));
    } else {
      ASSERT_TRUE(ui::Key(editor(), Qt::Key_Escape));
    }
    world.Advance(kZoomTime);
    ui::Idle();
    ASSERT_EQ(calls->calls.size(), 1u);
    EXPECT_EQ(calls->calls[0].result, CALLBACK_RESULT_FAILED);
    EXPECT_FALSE(FS::IsFileExist((std::u16string(kCache) + u"scan_Finish.png").c_str()));
    EXPECT_FALSE(editor()) << "the editor is gone";
  }
}

TEST_F(ImageEditorTest, TheFilterTriedStaysWhenAnotherToolIsChosenAndAnUnfilteredPickIsNoChange) {
  Open(Picture(u"street.jpg", 240, 160, kCxFormatJpg));
  ClickBar(u"ToolbarBtnFilter");
  ClickIn(Filters(), u"F_FALL");
  ui::Screenshot(Filters().get(), "image_editor_filters");
  // A drag over the picture leaves the filter tried in view, as it is what Finish keeps.
  RECT window{};
  editor()->GetWindowRect(&window);
  const RECT shown = Rect(panel.get());
  const QPoint inside(shown.left - window.left + 120, shown.top - window.top + 80);
  const QImage tried(ui::Screenshot(editor(), "image_editor_fall_tried"));
  ASSERT_TRUE(ui::Drag(panel.get(), QPoint(40, 40), QPoint(70, 60)));
  ui::Idle();
  const QImage after(ui::Screenshot(editor(), "image_editor_fall_after_drag"));
  EXPECT_NE(tried.pixel(inside) & 0xFFFFFF, kBlueGrey);
  EXPECT_EQ(after.pixel(inside), tried.pixel(inside));
  ClickBar(u"ToolbarBtnArrow");
  EXPECT_FALSE(Filters()) << "another tool closes the filters";
  ClickBar(u"ToolbarBtnFinish");
  ASSERT_EQ(calls->calls.size(), 1u);
  ASSERT_EQ(calls->calls[0].result, CALLBACK_RESULT_SUCCEED);
  const CxImage copy = ReadPicture(calls->calls[0].data->Value(kEditImagePath));
  EXPECT_EQ(copy.GetType(), DWORD{kCxFormatJpg});
  EXPECT_NE(Rgb(copy, 120, 80), kBlueGrey) << "the fall filter is in the copy";

  // Fall and then the picture as it was: the filtered flag is off again, and Finish is no change.
  calls->calls.clear();
  Open(Picture(u"street.jpg", 240, 160, kCxFormatJpg));
  ClickBar(u"ToolbarBtnFilter");
  ClickIn(Filters(), u"F_FALL");
  ClickIn(Filters(), u"F_ORIGINAL");
  ClickBar(u"ToolbarBtnFinish");
  ASSERT_EQ(calls->calls.size(), 1u);
  EXPECT_EQ(calls->calls[0].result, CALLBACK_RESULT_FAILED);
}

TEST_F(ImageEditorTest, WithoutMasksAFilterChangesNothing) {
  // An engine over a folder of its own starts with an empty cache, whatever other tests have read.
  constexpr char16_t kMasks[] = u"GlobalSysTemp:\\FilterMasksOfTheTest\\";
  CSKImageFilterEngine engine(kMasks);
  CxImage picture;
  ASSERT_TRUE(picture.Create(40, 30, kBlueGrey));
  for (LONG id = ESKFILTER_MOVIE; id <= ESKFILTER_COFFEE; ++id) {
    EXPECT_FALSE(engine.Apply(id, &picture)) << "filter " << id;
    EXPECT_EQ(Rgb(picture, 20, 15), kBlueGrey) << "filter " << id;
  }
  // Once the mask is there, the next pick works: a failed load is tried again.
  zimo::InstallFilterMasks();
  const std::u16string fall = std::u16string(kMasks) + FilterMask::kFall;
  ASSERT_TRUE(FS::CopyFileW((std::u16string(kFilterMaskFolder) + FilterMask::kFall).c_str(), fall.c_str(), FALSE));
  EXPECT_TRUE(engine.ApplyFall(&picture));
  EXPECT_NE(Rgb(picture, 20, 15), kBlueGrey);
  EXPECT_FALSE(engine.ApplyCoffee(&picture)) << "the coffee mask is still missing";
  FS::DeleteFileW(fall.c_str());
}

TEST_F(ImageEditorTest, TheWheelZoomsOnlyWithoutATool) {
  Open(Picture(u"square.png", 160, 160));
  ASSERT_TRUE(ui::Scroll(panel.get(), -120));
  world.Advance(kZoomTime);
  ui::Idle();
  // The steps run towards 80 x 80; only those of at least 120 a side are taken.
  EXPECT_EQ(Size(panel.get()).cx, 121);
  EXPECT_EQ(Size(panel.get()).cy, 121);
  ui::Screenshot(editor(), "image_editor_zoomed_out");

  // A tool brings the picture back to its natural size; then the wheel and a drag do nothing.
  ClickBar(u"ToolbarBtnBrush");
  EXPECT_EQ(Size(panel.get()).cx, 160);
  RECT before{}, after{};
  editor()->GetWindowRect(&before);
  ASSERT_TRUE(ui::Scroll(panel.get(), -120));
  world.Advance(kZoomTime);
  Qt::CursorShape during = Qt::BlankCursor;
  ASSERT_TRUE(ui::Drag(ui::Find(editor(), u"MainFrame").get(), QPoint(5, 5), QPoint(60, 70),
                       [&] { during = ui::ShownCursor(editor()); }));
  ui::Idle();
  editor()->GetWindowRect(&after);
  EXPECT_EQ(Size(panel.get()).cx, 160);
  EXPECT_EQ(before, after);
  EXPECT_EQ(during, Qt::ArrowCursor);

  // Without a tool the picture drags the window along: the point taken stays under the pointer, which shows the
  // move shape until the button is let go.
  ClickBar(u"ToolbarBtnBrush");
  const RECT picture = Rect(panel.get());
  ASSERT_TRUE(ui::Drag(panel.get(), QPoint(20, 20), QPoint(70, 50), [&] { during = ui::ShownCursor(editor()); }));
  ui::Idle();
  EXPECT_EQ(during, Qt::SizeAllCursor);
  editor()->GetWindowRect(&after);
  EXPECT_GT(after.left, before.left);
  EXPECT_GT(after.top, before.top);
  const POINT pointer = Util::LW::GetCursorPos();
  EXPECT_EQ(pointer.x - after.left, picture.left + 20 - before.left);
  EXPECT_EQ(pointer.y - after.top, picture.top + 20 - before.top);
  ASSERT_TRUE(ui::Hover(panel.get()));
  EXPECT_EQ(ui::ShownCursor(editor()), Qt::ArrowCursor);
}

// Each turn eases the picture over thirty steps by 80 pixels of width, the height in proportion; a side
// below 120 stops a step; the window follows from 400 pixels on; the picture stays centred in its frame.
TEST_F(ImageEditorTest, TheWheelZoomsByItsStepsAndTheWindowFollowsThePicture) {
  const struct {
    const char* what;
    DWORD w, h;
    const char* turns;  // d: down over the picture, u: up, b: up over the bar, t: the brush chosen
    SIZE panel, window;
    POINT at;
  } cases[] = {
      {"down to the smallest size", 160, 160, "d", {121, 121}, {499, 499}, {139, 139}},
      {"up within 50 of the natural width snaps to it", 160, 160, "du", {160, 160}, {499, 499}, {120, 120}},
      {"a side under 120 stops every step", 200, 100, "d", {200, 100}, {499, 499}, {100, 150}},
      {"up keeps the proportion", 300, 200, "u", {380, 253}, {499, 499}, {10, 73}},
      {"the wheel over the bar", 300, 200, "b", {380, 253}, {499, 499}, {10, 73}},
      {"past 400 the window widens with the picture", 300, 200, "uu", {460, 306}, {559, 499}, {0, 47}},
      {"a tool brings a larger picture back", 300, 200, "ut", {300, 200}, {499, 499}, {50, 100}},
      {"a large picture shrinks its window", 1000, 600, "d", {920, 552}, {1019, 651}, {0, 0}},
      {"and grows it back", 1000, 600, "du", {1000, 600}, {1099, 699}, {0, 0}},
      // The last step that reaches 400 sets the frame; smaller ones leave the window.
      {"under 400 the window stays", 450, 450, "d", {370, 370}, {501, 501}, {16, 16}},
      {"a tool brings a smaller picture back", 450, 450, "dt", {450, 450}, {549, 549}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Picture(u"zoom.png", c.w, c.h));
    for (const char* turn = c.turns; *turn; ++turn) {
      if (*turn == 't') {
        ClickBar(u"ToolbarBtnBrush");
        continue;
      }
      ASSERT_TRUE(ui::Scroll(*turn == 'b' ? static_cast<IUnknown*>(bar()) : panel.get(), *turn == 'd' ? -120 : 120));
      world.Advance(kZoomTime);
      ui::Idle();
    }
    EXPECT_EQ(Size(panel.get()), c.panel);
    RECT window{}, at{};
    editor()->GetWindowRect(&window);
    EXPECT_EQ((SIZE{window.right - window.left, window.bottom - window.top}), c.window);
    QueryAs<ILWFrame>(panel.get())->GetWindowPos(&at);
    EXPECT_EQ((POINT{at.left, at.top}), c.at);
    SkribImageHelper::CloseImageEditer();
    ui::Idle();
  }
}

// The bar sits 12 pixels under the picture's frame, right-aligned with it, but never past the screen; a picture
// that widens the window sits in the middle of its frame from the start.
TEST_F(ImageEditorTest, TheBarStaysOnTheScreenUnderThePicture) {
  const struct {
    const char* what;
    LONG screen_w, screen_h;
    DWORD w, h;
    POINT bar, picture;
  } cases[] = {
      // The window opens at the top: the frame's bottom is 20 pixels above the screen's, at 449.
      {"a low screen", 1280, 469, 300, 200, {579, 443}, {50, 100}},
      // The window opens 50 pixels from the left; the frame's right edge, at 1099, is past the screen's.
      {"a narrow screen", 600, 1024, 1000, 600, {340, 923}, {0, 0}},
      {"room enough", 1280, 1024, 300, 200, {579, 723}, {50, 100}},
      {"a high picture", 1280, 1024, 300, 700, {579, 998}, {50, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RECT screen{0, 0, c.screen_w, c.screen_h};
    Util::LW::SetScreens({{screen, screen}});
    Open(Picture(u"edge.png", c.w, c.h));
    RECT under{};
    bar()->GetWindowRect(&under);
    EXPECT_EQ((POINT{under.left, under.top}), c.bar);
    EXPECT_EQ((SIZE{under.right - under.left, under.bottom - under.top}), (SIZE{260, 26}));
    RECT at{};
    QueryAs<ILWFrame>(panel.get())->GetWindowPos(&at);
    EXPECT_EQ((POINT{at.left, at.top}), c.picture);
    SkribImageHelper::CloseImageEditer();
    ui::Idle();
  }
}

TEST_F(ImageEditorTest, AFileThatIsNoPictureToEditIsRefusedWithAReasonAndNoWindow) {
  std::vector<BYTE> truncated = MakePicture(120, 80, kCxFormatPng);
  truncated.resize(truncated.size() / 2);
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
    const char16_t* reason;
  } cases[] = {
      {"empty", {}, u"Skrib_ImageEdit_Empty"},
      {"truncated", truncated, u"Skrib_ImageEdit_Broken"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, u"Skrib_ImageEdit_NotPicture"},
      // The head alone says 20000 x 20000: refused before any pixel is decoded.
      {"huge", PngHeadOnly(20000, 20000), u"Skrib_ImageEdit_TooLarge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls->calls.clear();
    const std::u16string path = std::u16string(kPictures) + u"bad.png";
    WriteHostFile(path, c.bytes);
    std::u16string said;
    ui::Later([&] {
      if (auto box = ui::WindowShowing(LoadPluginString(c.reason))) said = c.reason;
      ui::AnswerDialog(u"OK");
    });
    SkribImageHelper::OpenLocalImageForEdit(path, calls.get(), kCookie);
    ui::Idle();
    EXPECT_EQ(said, c.reason);
    EXPECT_FALSE(LoadPluginString(c.reason).starts_with(u"Skrib:")) << "the reason is a text of the bundle";
    EXPECT_FALSE(editor());
    ASSERT_EQ(calls->calls.size(), 1u);
    EXPECT_EQ(calls->calls[0].result, CALLBACK_RESULT_FAILED);
  }
}

// The two places that open the editor: a message's picture attachments take the edited copy in place of the
// picture, and the host's viewer shows it.
TEST_F(ImageEditorTest, TheAttachmentsAndTheHostsViewerTakeTheEditedCopy) {
  ComPtr<ILWWindow> window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{60, 60, 360, 160}, kWindowNormal), S_OK);
  ComPtr<ISkribPicturePreviewContainer> pictures;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribPicturePreviewContainer, ISkribPicturePreviewContainer::kIid,
                                   pictures.PutVoid()),
            S_OK);
  ASSERT_EQ(pictures->OnCreate(window.get(), nullptr), S_OK);
  ComPtr<ILWFrame> parent;
  pictures->GetParent(parent.Put());
  if (!parent) window->AddChild(pictures.get());
  const std::u16string file = FS::ConvertToPureFile(Picture(u"attached.png", 200, 150).c_str());
  ASSERT_EQ(pictures->AddPicture(CMVBSTR(file)), S_OK);
  window->ShowWindow(kShowNormal);
  ui::Idle();
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"UnitPicture").get()));
  ui::Idle();
  ASSERT_TRUE(editor()) << "a click on an attached picture opens the editor";
  panel = ui::Find(editor(), u"MainFrame.DrawPanel");
  ClickBar(u"ToolbarBtnBrush");
  ASSERT_TRUE(ui::Drag(panel.get(), QPoint(10, 10), QPoint(150, 120)));
  ClickBar(u"ToolbarBtnFinish");
  CMVBSTR now;
  ASSERT_EQ(pictures->GetPicturePath(0, &now), S_OK);
  EXPECT_EQ(now.Str(), FS::ConvertToPureFile((std::u16string(kCache) + u"attached_Finish.png").c_str()));
  window->CloseWindow(FALSE);

  OpenLocalImageFile(CMVStringW(file));
  ui::Idle();
  ComPtr<ILWWindow> viewer = ui::WindowWith(u"Picture");
  ASSERT_TRUE(viewer);
  ASSERT_TRUE(ui::Click(ui::Find(viewer.get(), u"Edit").get()));
  ui::Idle();
  ASSERT_TRUE(editor()) << "the viewer's Edit opens the editor";
  panel = ui::Find(editor(), u"MainFrame.DrawPanel");
  ClickBar(u"ToolbarBtnRectangle");
  ASSERT_TRUE(ui::Drag(panel.get(), QPoint(20, 20), QPoint(120, 90)));
  ClickBar(u"ToolbarBtnFinish");
  EXPECT_EQ(ui::ShownText(ui::Find(viewer.get(), u"Caption").get()), u"attached.png, edited");
  ui::Screenshot(viewer.get(), "image_editor_viewer_after_edit");
  viewer->CloseWindow(FALSE);
}

}  // namespace
