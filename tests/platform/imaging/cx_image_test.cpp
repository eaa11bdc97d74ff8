// Pictures: formats found from their bytes, round trips through every writer,
// cutting, smooth scaling without dark edges, and the raw 24-bit rows.

#include "platform/imaging/cx_image.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/imaging/cx_file.h"
#include "support/child_mode.h"
#include "support/image_plugins.h"

namespace {

constexpr DWORD kRed = 0xFF0000, kBlue = 0x0000FF;

DWORD Rgb(DWORD argb) { return argb & 0xFFFFFF; }

// Compares blue, green and red one by one and ignores alpha. With a tolerance of 2, 0xFD0000 is
// near 0xFF0000 and 0xFC0000 is not.
bool Near(DWORD a, DWORD b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

// Left half red, right half blue.
CxImage TwoColours(DWORD w, DWORD h) {
  CxImage image;
  EXPECT_TRUE(image.Create(w, h, kRed));
  CxImage right;
  // The right half takes the odd column: a width of 5 gives 2 red columns and 3 blue ones.
  EXPECT_TRUE(right.Create(w - w / 2, h, kBlue));
  std::vector<BYTE> bits = image.GetBits();
  const std::vector<BYTE> blue = right.GetBits();
  for (DWORD y = 0; y < h; ++y) {
    for (DWORD x = w / 2; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        // The two pictures have different row lengths, so each offset uses its own GetEffWidth.
        // For a width of 300, a row of the whole takes 900 bytes, while the 150 blue pixels take
        // 450, padded to 452.
        bits[y * image.GetEffWidth() + x * 3 + c] = blue[y * right.GetEffWidth() + (x - w / 2) * 3 + c];
      }
    }
  }
  // The loop changed a copy of the rows; the picture takes them over here.
  EXPECT_TRUE(image.SetBits(w, h, bits));
  return image;
}

TEST(CxImageTest, EveryFormatRoundTripsAndIsFoundFromItsBytes) {
  struct Case {
    DWORD format;
    int tolerance;
  };
  // JPEG is lossy, so its colours may be off by up to 24 per channel; the other three must come
  // back exact.
  const Case cases[] = {{kCxFormatBmp, 0}, {kCxFormatGif, 0}, {kCxFormatJpg, 24}, {kCxFormatPng, 0}};
  const CxImage source = TwoColours(40, 30);
  for (const Case& c : cases) {
    CxMemFile file;
    ASSERT_TRUE(source.Encode(&file, c.format)) << c.format;
    EXPECT_EQ(CxImageFindFormat(file.content().data(), file.content().size()), c.format);
    CxMemFile in(file.content());
    CxImage back;
    // With kCxFormatUnknown the format has to be found from the content, and GetType then reports
    // what was found.
    ASSERT_TRUE(back.Decode(&in, kCxFormatUnknown)) << c.format;
    EXPECT_EQ(back.GetType(), c.format);
    EXPECT_EQ(back.GetWidth(), 40u);
    EXPECT_EQ(back.GetHeight(), 30u);
    // Both sample points lie far from the colour border at column 20, where JPEG may blend red and
    // blue.
    EXPECT_TRUE(Near(Rgb(back.GetPixelColor(2, 2)), kRed, c.tolerance)) << c.format;
    EXPECT_TRUE(Near(Rgb(back.GetPixelColor(37, 27)), kBlue, c.tolerance)) << c.format;
  }
}

TEST(CxImageTest, BytesThatAreNoPictureOrNotTheGivenFormatDecodeToNothing) {
  CxImage png;
  ASSERT_TRUE(png.Create(8, 8, kRed));
  std::vector<BYTE> bytes;
  ASSERT_TRUE(png.Encode(&bytes, kCxFormatPng));

  CxImage image;
  // The bytes are a good PNG, but a format named by the caller is binding: there is no fallback to
  // the real one.
  EXPECT_FALSE(image.Decode(bytes.data(), bytes.size(), kCxFormatJpg));
  EXPECT_FALSE(image.IsValid());
  // Twenty bytes keep the PNG signature and the header chunk only as far as the width, so the
  // format can still be recognised but the picture cannot be read.
  const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + 20);
  EXPECT_FALSE(image.Decode(cut.data(), cut.size(), kCxFormatUnknown));
  const std::vector<BYTE> noise(64, 0x5A);
  EXPECT_FALSE(image.Decode(noise.data(), noise.size(), kCxFormatUnknown));
  EXPECT_FALSE(image.Decode(nullptr, 0, kCxFormatUnknown));
  EXPECT_EQ(image.GetType(), kCxFormatUnknown);
  // An empty picture cannot be encoded. The failed call must also leave bytes alone, since the PNG
  // in it is decoded next.
  EXPECT_FALSE(image.Encode(&bytes, kCxFormatPng));
  // A failed decode empties a picture that held one.
  ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kCxFormatUnknown));
  EXPECT_FALSE(image.Decode(noise.data(), noise.size(), kCxFormatUnknown));
  EXPECT_FALSE(image.IsValid());
}

// Pictures read from their bytes, their sizes too: 0 when no image plug-in came in for them but the JPEG one. A
// process of its own, so that no other test has loaded them before.
int ReadPicturesOfTheirFormat() {
  for (const auto& [format, bytes] : support::HandWrittenPictures()) {
    const auto* data = reinterpret_cast<const BYTE*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    CxImage back;
    DWORD width = 0, height = 0;
    if (!back.Decode(data, size, kCxFormatUnknown) || !CxImageFindSize(data, size, &width, &height) || width != 2 ||
        height != 2) {
      std::fprintf(stderr, "not read: %s\n", format);
      // A code of its own tells an unread picture from a needless plug-in, which gives 1.
      return 3;
    }
  }
  int code = 0;
  // This has to come after the decoding, which is what could load a plug-in. The loop runs on
  // after a find so that all the names get printed.
  for (const std::string& plugin : support::LoadedImagePlugins()) {
    if (plugin == "libqjpeg.so") continue;
    std::fprintf(stderr, "loaded to read them: %s\n", plugin.c_str());
    code = 1;
  }
  return code;
}
// Built during start-up, as a namespace-scope object. The name must stay the same as the one given
// to RunAsChild below.
const support::ChildMode kReadPictures("read_pictures_of_their_format", &ReadPicturesOfTheirFormat);

TEST(CxImageTest, APictureIsReadAsItsFormatWithoutLoadingEveryPictureLibrary) {
  EXPECT_EQ(support::RunAsChild("read_pictures_of_their_format"), 0);
}

TEST(CxImageTest, CropKeepsTheRectangleAndResampleKeepsTheEdges) {
  CxImage image = TwoColours(300, 200);
  // Set by hand because the picture was never decoded; it lets the test see that Crop carries the
  // type over.
  image.SetType(kCxFormatPng);
  // The right and bottom edges are exclusive: 250 - 50 gives 200 columns, and the colour border
  // moves from column 150 to 100.
  ASSERT_TRUE(image.Crop(50, 0, 250, 200));
  EXPECT_EQ(image.GetWidth(), 200u);
  EXPECT_EQ(image.GetHeight(), 200u);
  EXPECT_EQ(Rgb(image.GetPixelColor(0, 0)), kRed);     // was column 50
  EXPECT_EQ(Rgb(image.GetPixelColor(199, 0)), kBlue);  // was column 249
  EXPECT_EQ(image.GetType(), kCxFormatPng);

  CxImage out;
  EXPECT_FALSE(image.Crop(500, 0, 600, 10, &out));
  EXPECT_FALSE(out.IsValid());
  // Columns -10 to 10 clip to 0 to 10 and rows 190 to 400 clip to 190 to 200, which leaves 10 by
  // 10. The result goes to out, and image goes on to the resampling.
  ASSERT_TRUE(image.Crop(-10, 190, 10, 400, &out));  // clipped to the picture
  EXPECT_EQ(out.GetWidth(), 10u);
  EXPECT_EQ(out.GetHeight(), 10u);

  ASSERT_TRUE(image.Resample2(120, 120, kCxInterpolationBSpline, kCxOverflowRepeat));
  EXPECT_EQ(image.GetWidth(), 120u);
  EXPECT_EQ(image.GetHeight(), 120u);
  // Smooth, yet the corners are the edge colours, not darkened by pixels beyond the edge.
  for (LONG y : {0, 119}) {
    EXPECT_TRUE(Near(Rgb(image.GetPixelColor(0, y)), kRed, 2)) << y;
    EXPECT_TRUE(Near(Rgb(image.GetPixelColor(119, y)), kBlue, 2)) << y;
  }
  // A zero width is refused and the picture keeps its size.
  EXPECT_FALSE(image.Resample2(0, 10));
  EXPECT_EQ(image.GetWidth(), 120u);
}

TEST(CxImageTest, RawRowsAreBottomUpBlueGreenRedPaddedToFourBytes) {
  CxImage image;
  ASSERT_TRUE(image.Create(3, 2, 0x102030));
  EXPECT_EQ(image.GetEffWidth(), 12u);  // 9 bytes of pixels, 3 of padding
  std::vector<BYTE> bits = image.GetBits();
  ASSERT_EQ(bits.size(), 24u);
  // 0x102030 is red 0x10, green 0x20 and blue 0x30, so the lowest address holds the blue byte.
  EXPECT_EQ(bits[0], 0x30);
  EXPECT_EQ(bits[1], 0x20);
  EXPECT_EQ(bits[2], 0x10);
  // The first row of bytes is the picture's bottom row.
  bits[0] = 0xFF;
  bits[1] = bits[2] = 0;
  ASSERT_TRUE(image.SetBits(3, 2, bits));
  // Pixel rows count from the top while the bytes start at the bottom, so with a height of 2 the
  // first byte belongs to y = 1.
  EXPECT_EQ(Rgb(image.GetPixelColor(0, 1)), 0x0000FFu);
  EXPECT_EQ(Rgb(image.GetPixelColor(0, 0)), 0x102030u);
  // One byte short of the 24 that two padded rows of 12 need.
  EXPECT_FALSE(image.SetBits(3, 2, std::vector<BYTE>(23)));
}

TEST(CxImageTest, GifKeepsTransparencyAndJpegFollowsItsQuality) {
  // A PNG whose right half is see-through, written as GIF.
  QImage half(16, 16, QImage::Format_ARGB32);
  // The loop below paints columns 0 to 7 with opaque red; columns 8 to 15 stay as this fill leaves
  // them.
  half.fill(Qt::transparent);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) half.setPixel(x, y, qRgb(255, 0, 0));
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(half.save(&buffer, "PNG"));
  CxImage image;
  ASSERT_TRUE(image.Decode(reinterpret_cast<const BYTE*>(png.data()), png.size(), kCxFormatUnknown));
  std::vector<BYTE> gif;
  ASSERT_TRUE(image.Encode(&gif, kCxFormatGif));
  CxImage back;
  ASSERT_TRUE(back.Decode(gif.data(), gif.size(), kCxFormatGif));
  EXPECT_EQ(back.GetPixelColor(2, 2), 0xFFFF0000u);
  // Only alpha is checked here, as the colour of a see-through pixel does not matter.
  EXPECT_EQ(back.GetPixelColor(12, 2) >> 24, 0u);

  const CxImage source = TwoColours(64, 64);
  std::vector<BYTE> fine, coarse;
  CxImage jpeg = source;
  jpeg.SetJpegQuality(95);
  ASSERT_TRUE(jpeg.Encode(&fine, kCxFormatJpg));
  jpeg.SetJpegQuality(5);
  ASSERT_TRUE(jpeg.Encode(&coarse, kCxFormatJpg));
  // The source is the same for both, so the difference in size comes from the quality setting
  // alone.
  EXPECT_LT(coarse.size(), fine.size());
  jpeg.SetJpegQuality(0);
  // Zero is raised to 1, the lowest quality kept.
  EXPECT_EQ(jpeg.GetJpegQuality(), 1);
}

}  // namespace
