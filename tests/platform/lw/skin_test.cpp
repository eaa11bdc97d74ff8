#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <set>
#include <string>
#include <utility>

#include "platform/lw/skin/skin_files.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"
#include "support/image_plugins.h"
#include "support/slips/logged_slips.h"
#include "support/ui/app.h"

namespace {

class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }
  void TearDown() override {
    lw::skin::SetRoot(ui::SkinRoot());
    lw::skin::Theme::Reload();
  }

  // A skin of its own: theme.xml plus the given styles file.
  void MakeSkin(const QByteArray& styles) {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath("styles");
    QFile theme(dir_.filePath("styles/theme.xml"));
    ASSERT_TRUE(theme.open(QIODevice::WriteOnly));
    theme.write(R"(<theme family="WenQuanYi Micro Hei"><color name="accent" value="#FF112233"/>)"
                R"(<font name="body" size="13"/><font name="title" size="16" weight="bold"/></theme>)");
    theme.close();
    QFile f(dir_.filePath("styles/test.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(styles);
    f.close();
    lw::skin::SetRoot(dir_.path());
    lw::skin::Theme::Reload();
  }

  QTemporaryDir dir_;
};

TEST_F(SkinTest, ReferencesIgnoreCaseSeparatorsAndPrefixesButNeverLeaveTheRoot) {
  struct Case {
    const char* reference;
    bool found;
  };
  const Case cases[] = {
      {"sysres:Common\\Close.png", true},    {"sysres:\\common\\close.PNG", true},
      {"Skribres:/COMMON/Close.png", true},  {"Common/Button_Normal.gft", true},
      {"sysres:Common\\Nothing.png", false}, {"sysres:..\\skin\\Common\\Close.png", false},
  };
  for (const Case& c : cases) {
    const QString file = lw::skin::Resolve(lw::skin::PathOfReference(c.reference));
    EXPECT_EQ(!file.isEmpty(), c.found) << c.reference;
  }
  int scale = 0;
  EXPECT_TRUE(lw::skin::ResolveImage("common\\close.png", 2.0, &scale).endsWith("Close@2x.png"));
  EXPECT_EQ(scale, 2);
  EXPECT_TRUE(lw::skin::ResolveImage("common\\close.png", 1.0, &scale).endsWith("Close.png"));
  EXPECT_EQ(scale, 1);
}

// Two folders whose names differ only in case, each holding a file the other lacks: a reference in a third spelling
// finds both, whichever of the folders a listing gives first.
TEST_F(SkinTest, AReferenceFindsItsFileWhenFoldersDifferOnlyInCase) {
  ASSERT_TRUE(dir_.isValid());
  for (const char* file : {"Pack/Upper/first.png", "pack/lower/second.png"}) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QFileInfo(file).path()));
    QFile f(dir_.filePath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  lw::skin::SetRoot(dir_.path());
  EXPECT_EQ(lw::skin::Resolve("PACK\\upper\\First.png"), dir_.filePath("Pack/Upper/first.png"));
  EXPECT_EQ(lw::skin::Resolve("PACK\\Lower\\Second.png"), dir_.filePath("pack/lower/second.png"));
  EXPECT_TRUE(lw::skin::Resolve("pack\\upper\\second.png").isEmpty());
}

TEST_F(SkinTest, StretchImageKeepsItsCornersAndStretchesTheMiddle) {
  lw::skin::SkinImage img;
  ASSERT_TRUE(img.Load("sysres:Common\\PrimaryButton_Normal.gft")) << lw::skin::Root().toStdString();
  EXPECT_TRUE(img.Stretches());
  EXPECT_EQ(img.Size(), QSize(32, 28));
  QImage canvas(200, 40, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter p(&canvas);
    img.Draw(&p, QRectF(0, 0, 200, 40));
  }
  // The corner stays round (transparent at the very corner), the middle is filled.
  EXPECT_EQ(qAlpha(canvas.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(canvas.pixel(100, 20)), 255);
  EXPECT_EQ(qAlpha(canvas.pixel(199, 20)), 255);

  lw::skin::SkinImage hi;
  ASSERT_TRUE(hi.Load("sysres:Common\\Close.png", 2.0));
  EXPECT_EQ(hi.Size(), QSize(16, 16));
  EXPECT_EQ(hi.Image().size(), QSize(32, 32));
  lw::skin::SkinImage none;
  support::ExpectedSlips slips;
  EXPECT_FALSE(none.Load("sysres:Common\\Missing.png"));
  EXPECT_TRUE(none.IsNull());
  EXPECT_FALSE(none.Load("sysres:Common\\Missing.png"));
  EXPECT_EQ(slips.lines(),
            std::vector<std::u16string>{u"[Corekit|Missing] image \"sysres:Common\\Missing.png\" is not in the skin"})
      << "once";
  EXPECT_FALSE(none.Load(QString()));
  EXPECT_FALSE(none.Load(QDir::temp().filePath("no_such_download.png")));
  EXPECT_EQ(slips.count(), 1u) << "neither an empty reference nor a file of the user's own that is not there";
}

// A frame of 12 x 12 with margins of 4: a red outer line, a blue inside, transparent
// corners, and a middle of one colour or with a green left half.
QString WriteFrame(const QTemporaryDir& dir, const char* name, bool two_colour_middle) {
  QImage frame(12, 12, QImage::Format_ARGB32);
  frame.fill(Qt::blue);
  for (int i = 0; i < 12; ++i) {
    for (QPoint at : {QPoint(i, 0), QPoint(i, 11), QPoint(0, i), QPoint(11, i)}) frame.setPixelColor(at, Qt::red);
  }
  for (QPoint at : {QPoint(0, 0), QPoint(11, 0), QPoint(0, 11), QPoint(11, 11)})
    frame.setPixelColor(at, Qt::transparent);
  if (two_colour_middle) {
    for (int y = 4; y < 8; ++y) {
      for (int x = 4; x < 6; ++x) frame.setPixelColor(x, y, Qt::green);
    }
  }
  frame.setText("stretch", "4,4,4,4");
  const QString file = dir.filePath(name);
  return frame.save(file, "PNG") ? file : QString();
}

TEST_F(SkinTest, AStretchedFrameShowsItsLinesAlongTheEdgesAndItsMiddleWhereverItIsDrawn) {
  ASSERT_TRUE(dir_.isValid());
  struct Case {
    bool two_colour_middle;
    QRectF target;
  };
  const Case cases[] = {
      {false, QRectF(0, 0, 200, 100)},    // whole pixels
      {false, QRectF(0, 0, 200.5, 100)},  // a part of a pixel
      {true, QRectF(0, 0, 200, 100)},     // a middle that must be scaled
  };
  for (const Case& c : cases) {
    lw::skin::SkinImage img;
    ASSERT_TRUE(img.Load(WriteFrame(dir_, c.two_colour_middle ? "two.gft" : "one.gft", c.two_colour_middle)));
    QImage canvas(201, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
      QPainter p(&canvas);
      img.Draw(&p, c.target);
    }
    const auto at = [&](int x, int y) { return canvas.pixelColor(x, y); };
    EXPECT_EQ(at(0, 0).alpha(), 0) << "a corner stays as it is";
    EXPECT_EQ(at(100, 0), QColor(Qt::red));
    EXPECT_EQ(at(0, 50), QColor(Qt::red));
    EXPECT_EQ(at(1, 50), QColor(Qt::blue)) << "the line inside the border";
    if (c.target.width() == 200) {  // a border across a part of a pixel is blended
      EXPECT_EQ(at(199, 50), QColor(Qt::red));
      EXPECT_EQ(at(100, 99), QColor(Qt::red));
      EXPECT_EQ(at(200, 50).alpha(), 0);
    }
    EXPECT_EQ(at(150, 50), QColor(Qt::blue));
    EXPECT_EQ(at(20, 50), c.two_colour_middle ? QColor(Qt::green) : QColor(Qt::blue));
  }
}

TEST_F(SkinTest, ASkinPictureIsDecodedOnceUntilItsFileChanges) {
  MakeSkin("<styles/>");
  QDir(dir_.path()).mkpath("Common");
  const auto write = [](const QString& file, int side, QColor colour) {
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(file, "PNG"));
  };
  const QString file = dir_.filePath("Common/Dot.png");
  write(file, 4, Qt::red);
  lw::skin::SkinImage first, second, not_drawn;
  ASSERT_TRUE(first.Load("sysres:Common\\Dot.png") && second.Load("sysres:Common\\Dot.png"));
  EXPECT_EQ(first.Image().cacheKey(), second.Image().cacheKey()) << "the rows share one copy of the pixels";
  write(file, 2, Qt::green);
  ASSERT_TRUE(not_drawn.Load("sysres:Common\\Dot.png"));
  write(file, 8, Qt::blue);
  lw::skin::SkinImage written;
  ASSERT_TRUE(written.Load("sysres:Common\\Dot.png"));
  EXPECT_EQ(written.Size(), QSize(8, 8));
  EXPECT_EQ(written.Image().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(first.Image().pixelColor(0, 0), QColor(Qt::red)) << "a picture already shown keeps its pixels";
  EXPECT_EQ(not_drawn.Size(), QSize(2, 2));
  EXPECT_EQ(not_drawn.Image().pixelColor(0, 0), QColor(Qt::green)) << "one not drawn yet shows what it loaded";

  // Written again at the same size: its new time tells.
  const QDateTime was = QFileInfo(file).lastModified();
  write(file, 8, Qt::green);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(was.addSecs(1), QFileDevice::FileModificationTime));
  }
  lw::skin::SkinImage again;
  ASSERT_TRUE(again.Load("sysres:Common\\Dot.png"));
  EXPECT_EQ(again.Image().pixelColor(0, 0), QColor(Qt::green));
}

// A skin picture is decoded when first drawn, yet one that its decoder would refuse loads nothing, as a missing one,
// so that the layout that names it reports it.
TEST_F(SkinTest, ABrokenSkinPictureLoadsNothing) {
  MakeSkin("<styles/>");
  QDir(dir_.path()).mkpath("Common");
  QImage picture(24, 24, QImage::Format_ARGB32);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) picture.setPixelColor(x, y, QColor(x * 10, y * 10, 128));
  }
  picture.setText("stretch", "8,8,8,8");
  QByteArray whole;
  QBuffer out(&whole);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly) && picture.save(&out, "PNG"));
  const qsizetype pixels = whole.indexOf("IDAT") + 8;  // a byte inside the compressed pixels
  QByteArray flipped = whole;
  flipped[pixels] = static_cast<char>(flipped[pixels] ^ 0x5A);
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"cut short", whole.left(whole.size() / 2)},
      {"a byte of its pixels changed", flipped},
      {"its end left off", whole.left(whole.size() - 12)},
      {"no picture at all", "not a picture"},
  };
  for (const char* name : {"Frame.png", "Frame.gft"}) {
    const QString file = dir_.filePath(QStringLiteral("Common/") + name);
    const auto write = [&](const QByteArray& bytes) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    };
    const QString reference = QStringLiteral("sysres:Common\\") + name;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ", " + c.what);
      write(c.bytes);
      lw::skin::SkinImage img;
      EXPECT_FALSE(img.Load(reference));
      EXPECT_TRUE(img.IsNull());
    }
    write(whole);
    lw::skin::SkinImage img;
    ASSERT_TRUE(img.Load(reference)) << name;
    EXPECT_EQ(img.Size(), QSize(24, 24));
    EXPECT_EQ(img.Stretches(), QString(name).endsWith(".gft"));
    EXPECT_EQ(img.Image().pixelColor(23, 0), QColor(230, 0, 128));
    QFile::remove(file);
    lw::skin::SkinImage gone;
    EXPECT_FALSE(gone.Load(reference)) << name;
  }
}

// Skin pictures and heads are PNG files, read as such; a picture of another kind, in the
// skin under a ".png" name or of its own path without a suffix, still shows.
TEST_F(SkinTest, APictureIsReadByWhatItHoldsWhateverItsNameSays) {
  MakeSkin("<styles/>");
  QDir(dir_.path()).mkpath("Common");
  struct Case {
    const char* file;  // below the skin's root
    const char* format;
    QColor colour;
    bool own_path;
  };
  const Case cases[] = {
      {"Common/Png.png", "PNG", Qt::red, false},  {"Common/Bitmap.png", "BMP", Qt::green, false},
      {"head/10033/pic2", "PNG", Qt::blue, true}, {"head/10034/pic2", "BMP", Qt::yellow, true},
      {"thumbs/river", "JPEG", Qt::white, true},  {"head/10035/pic2", "ICO", Qt::cyan, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = dir_.filePath(c.file);
    QDir().mkpath(QFileInfo(file).path());
    QImage picture(6, 6, QImage::Format_RGB32);
    picture.fill(c.colour);
    ASSERT_TRUE(picture.save(file, c.format));
    lw::skin::SkinImage img;
    ASSERT_TRUE(img.Load(c.own_path ? file : QStringLiteral("sysres:") + QString::fromUtf8(c.file)));
    EXPECT_EQ(img.Size(), QSize(6, 6));
    const QColor shown = img.Image().pixelColor(3, 3);
    EXPECT_LE(qAbs(shown.red() - c.colour.red()) + qAbs(shown.green() - c.colour.green()) +
                  qAbs(shown.blue() - c.colour.blue()),
              6)
        << shown.name().toStdString();  // JPEG keeps colours only nearly
  }
}

TEST_F(SkinTest, ADownloadIsReadAsWhatItsFirstBytesTellWithoutLoadingEveryPictureLibrary) {
  ASSERT_TRUE(dir_.isValid());
  const std::set<std::string> before = support::LoadedImagePlugins();
  for (const auto& [format, bytes] : support::HandWrittenPictures()) {
    SCOPED_TRACE(format);
    QFile file(dir_.filePath(QString::fromLatin1(format).toLower()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    lw::skin::SkinImage img;
    ASSERT_TRUE(img.Load(file.fileName()));
    EXPECT_EQ(img.Size(), QSize(2, 2));
    EXPECT_GT(img.Image().pixelColor(1, 1).blue(), 200);
  }
  for (const std::string& plugin : support::LoadedImagePlugins()) {
    if (before.count(plugin)) continue;
    EXPECT_EQ(plugin, "libqjpeg.so") << "loaded to read them";
  }
}

TEST_F(SkinTest, APictureOfItsOwnPathIsSharedOnlyWhileShownAndAsLongAsItsBytesStay) {
  const auto write = [](const QString& file, QColor colour) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(file, "PNG"));
  };
  ASSERT_TRUE(dir_.isValid());
  const QString own = dir_.filePath("download.png");
  write(own, Qt::red);
  lw::skin::SkinImage shown, second;
  ASSERT_TRUE(shown.Load(own) && second.Load(own));
  const qint64 shared = shown.Image().cacheKey();
  EXPECT_EQ(second.Image().cacheKey(), shared) << "rows showing one head share its pixels";

  // Written again at once, within the file time's step: its bytes tell.
  write(own, Qt::green);
  lw::skin::SkinImage after;
  ASSERT_TRUE(after.Load(own));
  EXPECT_EQ(after.Image().pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(shown.Image().pixelColor(0, 0), QColor(Qt::red)) << "a picture already shown keeps its pixels";

  // Once nothing shows a picture it is not kept: the next load reads the file anew.
  const qint64 green = after.Image().cacheKey();
  after = lw::skin::SkinImage();
  lw::skin::SkinImage again;
  ASSERT_TRUE(again.Load(own));
  EXPECT_NE(again.Image().cacheKey(), green);
  EXPECT_EQ(again.Image().pixelColor(0, 0), QColor(Qt::green));

  QFile::remove(own);
  lw::skin::SkinImage gone;
  EXPECT_FALSE(gone.Load(own));
  EXPECT_TRUE(gone.IsNull());
}

// A head is stored larger than rows show it: it is decoded when drawn, at the size drawn, and
// each place that shows it at its own size sees it right.
TEST_F(SkinTest, APictureOfItsOwnPathIsDrawnRightAtEverySizeAndAsItsFileNowHoldsIt) {
  ASSERT_TRUE(dir_.isValid());
  const QString own = dir_.filePath("head.png");
  const auto write = [&](QColor left, QColor right) {
    QImage picture(120, 120, QImage::Format_ARGB32);
    picture.fill(left);
    QPainter p(&picture);
    p.fillRect(60, 0, 60, 120, right);
    p.end();
    ASSERT_TRUE(picture.save(own, "PNG"));
  };
  // The colours at a quarter and three quarters across, drawn into a square of `side` at `ratio`.
  const auto drawn = [](const lw::skin::SkinImage& image, int side, qreal ratio) {
    QImage surface(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(ratio);
    surface.fill(Qt::white);
    QPainter p(&surface);
    image.Draw(&p, QRectF(0, 0, side, side));
    p.end();
    const int y = surface.height() / 2;
    return std::pair{surface.pixelColor(surface.width() / 4, y), surface.pixelColor(surface.width() * 3 / 4, y)};
  };
  write(Qt::red, Qt::blue);
  lw::skin::SkinImage row, card;
  ASSERT_TRUE(row.Load(own) && card.Load(own));
  EXPECT_FALSE(row.IsNull());
  EXPECT_EQ(row.Size(), QSize(120, 120)) << "its size is known before it is drawn";
  for (const auto& [side, ratio] :
       {std::pair{36, 1.0}, std::pair{50, 1.0}, std::pair{50, 2.0}, std::pair{100, 1.0}, std::pair{180, 1.0}}) {
    SCOPED_TRACE(std::to_string(side) + " at " + std::to_string(ratio));
    EXPECT_EQ(drawn(row, side, ratio), std::pair(QColor(Qt::red), QColor(Qt::blue)));
    EXPECT_EQ(drawn(card, side * 2, ratio), std::pair(QColor(Qt::red), QColor(Qt::blue)));
  }
  EXPECT_EQ(card.Image().size(), QSize(120, 120));
  EXPECT_EQ(card.Image().pixelColor(100, 60), QColor(Qt::blue));

  // A new picture in the file: what loads it now shows it, at any size; what showed the old one keeps it.
  write(Qt::green, Qt::yellow);
  lw::skin::SkinImage after;
  ASSERT_TRUE(after.Load(own));
  EXPECT_EQ(drawn(after, 50, 1.0), std::pair(QColor(Qt::green), QColor(Qt::yellow)));
  EXPECT_EQ(drawn(after, 200, 1.0), std::pair(QColor(Qt::green), QColor(Qt::yellow)));
  EXPECT_EQ(drawn(row, 50, 1.0), std::pair(QColor(Qt::red), QColor(Qt::blue)));

  // A picture cut short, as a download that broke off leaves it, loads nothing, so that its
  // owner shows what it shows for a picture it has not got.
  for (const char* format : {"PNG", "JPEG"}) {
    SCOPED_TRACE(format);
    QImage picture(120, 120, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer out(&bytes);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && picture.save(&out, format));
    QFile cut(own);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    lw::skin::SkinImage half;
    EXPECT_FALSE(half.Load(own));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes);
    cut.close();
    lw::skin::SkinImage whole;
    EXPECT_TRUE(whole.Load(own));
  }

  // Bytes that hold no picture load nothing.
  QFile junk(own);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture at all");
  junk.close();
  lw::skin::SkinImage none;
  EXPECT_FALSE(none.Load(own));
  EXPECT_TRUE(none.IsNull());
}

TEST_F(SkinTest, StylesMergeTheirBasesAndNamePaletteColours) {
  MakeSkin(R"(<styles>
    <style name="Base" color="@accent" font="title" cursor="hand"/>
    <style name="com.mirevo.skrib:Child" base="base" cursor="arrow" image=""/>
    <style name="Loop1" base="Loop2"/><style name="Loop2" base="Loop1"/>
    <style name="Orphan" base="Nowhere"/>
    <style name="Base" color="#FFFFFFFF"/>
  </styles>)");
  const auto& theme = lw::skin::Theme::Get();
  const lw::skin::Style* child = theme.FindStyle("COM.MIREVO.SKRIB:child");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Value("cursor"), "arrow");
  EXPECT_EQ(child->Value("font"), "title");
  EXPECT_EQ(theme.Color(child->Value("color")), QColor(0x11, 0x22, 0x33));
  EXPECT_TRUE(child->attributes.contains("image"));
  EXPECT_FALSE(child->attributes.contains("base"));
  EXPECT_EQ(theme.Font("title").pixelSize(), 16);
  EXPECT_EQ(theme.Font("unknown").pixelSize(), 13);
  EXPECT_EQ(theme.FindStyle("Loop1"), nullptr);
  EXPECT_EQ(theme.FindStyle("Orphan"), nullptr);
  // Every fault names what it is about: the circle, the unknown base, the doubled name with file and line.
  const QString faults = theme.Faults().join('\n');
  EXPECT_TRUE(faults.contains("circle")) << faults.toStdString();
  EXPECT_TRUE(faults.contains("Nowhere")) << faults.toStdString();
  EXPECT_TRUE(faults.contains("test.xml:6")) << faults.toStdString();
}

TEST_F(SkinTest, TheShippedSkinLoadsWithoutFaults) {
  const auto& theme = lw::skin::Theme::Get();
  EXPECT_TRUE(theme.Faults().isEmpty()) << theme.Faults().join('\n').toStdString();
  for (const char* name : {"Button", "PrimaryButton", "checkbutton", "Edit", "Menu", "ToolTip", "MessageBox"}) {
    const lw::skin::Style* s = theme.FindStyle(name);
    ASSERT_NE(s, nullptr) << name;
    // Every image a framework style names exists in the rendered skin.
    for (auto it = s->attributes.begin(); it != s->attributes.end(); ++it) {
      if (!it.key().endsWith("Image") || it.value().isEmpty()) continue;
      EXPECT_FALSE(lw::skin::Resolve(lw::skin::PathOfReference(it.value())).isEmpty())
          << name << " " << it.key().toStdString();
    }
  }
}

}  // namespace
