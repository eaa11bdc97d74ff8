// The shared row resources hand out one object per id or path while the host
// runs, and let go of all of them each time the host stops, so that a host
// started anew in the same process loads its own.

#include <gtest/gtest.h>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/text.h"
#include "support/test_world.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/share_resource_mgr.h"
#include "zimo/core/host.h"
#include "zimo/core/host_core.h"

namespace {

struct Loaded {
  ComPtr<ILWImage> by_id;
  ComPtr<ILWImage> by_path;
  ComPtr<ILWFont> font;
};

Loaded LoadAll() {
  CShareResourceMgr& mgr = CShareResourceMgr::GetInstance();
  Loaded got;
  EXPECT_EQ(mgr.GetImage(ShareRes::kSeparator, got.by_id.Put()), S_OK);
  EXPECT_EQ(mgr.GetImageByPath(mgr.GetImageRef(ShareRes::kSeparator), got.by_path.Put()), S_OK);
  EXPECT_EQ(mgr.GetFont(ShareRes::kFontBold, got.font.Put()), S_OK);
  return got;
}

TEST(ShareResourcesTest, EachHostStopDropsEveryCacheTheByPathImagesToo) {
  support::TestWorld world;
  Loaded first = LoadAll();
  ASSERT_TRUE(first.by_id && first.by_path && first.font);
  Loaded again = LoadAll();
  EXPECT_EQ(again.by_id.get(), first.by_id.get());
  EXPECT_EQ(again.by_path.get(), first.by_path.get());
  EXPECT_EQ(again.font.get(), first.font.get());

  // The test keeps the old objects, so a fresh load cannot reuse their address.
  Loaded previous = first;
  for (int run = 0; run < 2; ++run) {
    world.Restart();
    Loaded fresh = LoadAll();
    EXPECT_NE(fresh.by_id.get(), previous.by_id.get()) << "run " << run;
    EXPECT_NE(fresh.by_path.get(), previous.by_path.get()) << "run " << run;
    EXPECT_NE(fresh.font.get(), previous.font.get()) << "run " << run;
    previous = fresh;
  }
}

TEST(ShareResourcesTest, APathThatDoesNotLoadIsNotCached) {
  support::TestWorld world;
  CShareResourceMgr& mgr = CShareResourceMgr::GetInstance();
  ComPtr<ILWImage> image;
  EXPECT_EQ(mgr.GetImageByPath(u"/nowhere/none.png", image.Put()), E_FAIL);
  EXPECT_FALSE(image);
  EXPECT_EQ(mgr.GetImageByPath(u"/nowhere/none.png", nullptr), E_INVALIDARG);
}

// Rows measure the same few texts over and over, so the sizes are kept: each must stay the one
// its own font, flags and text give, however the calls before it went.
TEST(ShareResourcesTest, AMeasuredLineIsTheSizeOfItsOwnFontFlagsAndText) {
  support::TestWorld world;
  CShareResourceMgr& mgr = CShareResourceMgr::GetInstance();
  struct Line {
    const char16_t* font;
    DWORD flags;
    const char16_t* text;
  };
  const Line lines[] = {
      {u"small", kTextSingleLine | kTextNoPrefix, u"Tom &Jerry"},
      {u"small", kTextSingleLine, u"Tom &Jerry"},
      {u"body", kTextSingleLine | kTextNoPrefix, u"Tom &Jerry"},
      {u"small", kTextSingleLine | kTextNoPrefix, u"Tom &Jerry and more"},
      {u"small", kTextSingleLine | kTextNoPrefix, u""},
  };
  auto fresh = [](const Line& line) {
    auto format = Util::LW::Create<ILWTextFormat>();
    SIZE size{};
    EXPECT_TRUE(format && SUCCEEDED(format->LoadFont(line.font)));
    format->SetFlags(line.flags);
    format->SetText(line.text);
    format->Measure(lw::kNoLimit, lw::kNoLimit, &size);
    return size;
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const Line& line : lines) {
      SCOPED_TRACE((QString::fromUtf16(line.font) + u' ' + QString::number(line.flags) + u' ' +
                    QString::fromUtf16(line.text) + u' ' + QString::number(pass))
                       .toStdString());
      const SIZE want = fresh(line), got = mgr.MeasureLine(line.font, line.flags, line.text);
      EXPECT_EQ(got.cx, want.cx);
      EXPECT_EQ(got.cy, want.cy);
    }
  }
  const DWORD flags = kTextSingleLine | kTextNoPrefix;
  EXPECT_LT(mgr.MeasureLine(u"small", flags, u"Tom &Jerry").cx, mgr.MeasureLine(u"body", flags, u"Tom &Jerry").cx);
  EXPECT_LT(mgr.MeasureLine(u"small", flags, u"Tom &Jerry").cx,
            mgr.MeasureLine(u"small", flags, u"Tom &Jerry and more").cx);
}

// The music lines draw their button through the shared resources: each of the six looks is its own picture, drawn
// whole into the rectangle asked for, and a canvas that is not there is passed over.
TEST(ShareResourcesTest, EachMusicButtonLookDrawsItsOwnPicture) {
  support::TestWorld world;
  CShareResourceMgr& mgr = CShareResourceMgr::GetInstance();
  using Draw = void (CShareResourceMgr::*)(ILWCanvas*, const RECT&);
  const std::pair<Draw, const char16_t*> looks[] = {
      {&CShareResourceMgr::DrawMusicPlayNormal, u"playnornal"},
      {&CShareResourceMgr::DrawMusicPlayOver, u"playover"},
      {&CShareResourceMgr::DrawMusicPlayDown, u"playdown"},
      {&CShareResourceMgr::DrawMusicPauseNormal, u"pausenornal"},
      {&CShareResourceMgr::DrawMusicPauseOver, u"pauseover"},
      {&CShareResourceMgr::DrawMusicPauseDown, u"pausedown"},
  };
  QTemporaryDir dir;
  auto picture = [&](auto paint, const QString& name) {
    auto canvas = Util::LW::Create<ILWCanvas>(lw::kind::kCanvas);
    EXPECT_TRUE(canvas && SUCCEEDED(canvas->Create(20, 20)));
    if (!canvas) return QImage();
    paint(canvas.get());
    ComPtr<ILWImage> texture;
    EXPECT_EQ(canvas->ToTexture(texture.Put()), S_OK);
    const QString file = dir.filePath(name + QStringLiteral(".png"));
    EXPECT_EQ(texture->SaveToFile(file.toStdU16String()), S_OK);
    return QImage(file);
  };
  const RECT rect{2, 2, 18, 18};
  std::vector<QImage> drawn;
  for (const auto& [draw, name] : looks) {
    SCOPED_TRACE(QString::fromUtf16(name).toStdString());
    const QImage got =
        picture([&](ILWCanvas* c) { (mgr.*draw)(c, rect); }, QStringLiteral("got_") + QString::fromUtf16(name));
    const QImage want = picture(
        [&](ILWCanvas* c) {
          ComPtr<ILWImage> file;
          ASSERT_EQ(mgr.GetImageByPath(GetResPathPrefix() + u"Skrib\\SkribMusic\\" + name + u".png", file.Put()), S_OK);
          file->Draw(c, rect, 255);
        },
        QStringLiteral("want_") + QString::fromUtf16(name));
    ASSERT_FALSE(got.isNull());
    EXPECT_EQ(got, want);
    EXPECT_EQ(qAlpha(got.pixel(0, 0)), 0) << "only the rectangle is drawn";
    for (const QImage& other : drawn) EXPECT_NE(got, other) << "a look of its own";
    drawn.push_back(got);
    (mgr.*draw)(nullptr, rect);
  }
}

// A title line is never lower than one whose nick, label and time all show: that height is measured once, on a title
// of no row, with text formats the host makes. While the host gives none it is 0 and asked for again at each call; once
// measured, later calls ask the host for nothing.
TEST(ShareResourcesTest, TheTitleLineHeightIsMeasuredOnceWithTheHostsTextFormats) {
  support::TestWorld world;
  CShareResourceMgr& mgr = CShareResourceMgr::GetInstance();
  int asked = 0;
  bool give = false;
  world.host().core()->AddHostClass(ILWTextFormat::kIid, [&](REFIID iid, void** out) -> HRESULT {
    ++asked;
    if (!give) return E_FAIL;
    auto format = Util::LW::Create<ILWTextFormat>();
    return format ? format->QueryInterface(iid, out) : E_FAIL;
  });
  EXPECT_EQ(mgr.GetTitleLineHeight(), 0u) << "no text format to measure with";
  const int first = asked;
  EXPECT_GT(first, 0);
  EXPECT_EQ(mgr.GetTitleLineHeight(), 0u);
  EXPECT_GT(asked, first) << "a failed measurement is tried again";

  give = true;
  const DWORD height = mgr.GetTitleLineHeight();
  auto line = [](const char16_t* font, std::u16string_view text) {
    auto format = Util::LW::Create<ILWTextFormat>();
    SIZE size{};
    EXPECT_TRUE(format && SUCCEEDED(format->LoadFont(font)));
    format->SetFlags(kTextSingleLine | kTextNoPrefix | kTextEndEllipsis);
    format->SetText(text);
    format->Measure(lw::kNoLimit, lw::kNoLimit, &size);
    return static_cast<DWORD>(size.cy);
  };
  EXPECT_EQ(height, std::max({DWORD{16}, line(u"bodyBold", u"Agy \u4e2d\u6587"), line(u"small", u"replied")}))
      << "the tallest of the plain line, the sample nick and the label";
  const int measured = asked;
  EXPECT_EQ(mgr.GetTitleLineHeight(), height);
  give = false;
  EXPECT_EQ(mgr.GetTitleLineHeight(), height) << "kept, not measured again";
  EXPECT_EQ(asked, measured);

  // The host's stop lets the height go; a host started anew measures with the text formats of its own framework.
  world.StopHost();
  EXPECT_EQ(mgr.GetTitleLineHeight(), 0u);
  world.StartHost();
  EXPECT_EQ(mgr.GetTitleLineHeight(), height);
  EXPECT_EQ(asked, measured);
}

}  // namespace
