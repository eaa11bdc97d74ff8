// The filters' arithmetic on known values, and what a filter does to pictures of
// other depths.

#include "media/api/image_filters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/imaging/cx_image.h"

namespace {

using namespace filter_ops;

FilterBits OnePixel(BYTE blue, BYTE green, BYTE red) { return FilterBits{1, 1, 4, {blue, green, red, 0}}; }

TEST(ImageFilters, TheToneCurvesKeepTheirArithmetic) {
  const struct {
    int brightness, contrast, saturation;
    std::vector<std::pair<int, int>> points;  // level, curve value
  } cases[] = {
      // The slope of 45 degrees with this pi lies just below 1: 129 to 255 drop by one.
      {0, 0, 0, {{0, 0}, {128, 128}, {129, 128}, {255, 254}}},
      {5, 20, 0, {{0, 0}, {64, 70}, {128, 141}, {192, 212}, {255, 255}}},
      {10, 10, 10, {{0, 21}, {128, 153}}},
  };
  for (const auto& c : cases) {
    ToneTable table;
    BuildToneTable(c.brightness, c.contrast, 0, c.saturation, &table);
    for (auto [level, value] : c.points) {
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(table.base[channel][level], value) << c.brightness << "/" << c.contrast << " at " << level;
      }
    }
  }
}

TEST(ImageFilters, PixelOperationsGiveTheirKnownValues) {
  EXPECT_EQ(MovieLevel(0), 0);
  EXPECT_EQ(MovieLevel(5), 0);
  EXPECT_EQ(MovieLevel(133), 128);
  EXPECT_EQ(MovieLevel(255), 255);

  float h = 0, s = 0, v = 0;
  RgbToHsv(10, 20, 20, &h, &s, &v);
  EXPECT_FLOAT_EQ(h, 180);
  EXPECT_FLOAT_EQ(s, 0.5f);
  EXPECT_FLOAT_EQ(v, 20);

  // A black mask screened at full opacity: 0 becomes 1, 128 becomes 129, 255 stays.
  FilterBits bits{3, 1, 12, {0, 128, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  const FilterBits black{3, 1, 12, std::vector<BYTE>(12, 0)};
  BlendScreen(&bits, black, 1.0);
  EXPECT_EQ(bits.bytes[0], 1);
  EXPECT_EQ(bits.bytes[1], 129);
  EXPECT_EQ(bits.bytes[2], 255);

  // At exactly 1.0 the blend is stored as it is; at 0.2 it is mixed with the pixel.
  FilterBits full = OnePixel(0, 100, 200), part = OnePixel(0, 100, 200);
  ExclusionColor(&full, 0, 0, 255, 1.0);
  ExclusionColor(&part, 0, 0, 255, 0.2);
  EXPECT_EQ(full.bytes[0], 255);
  EXPECT_EQ(part.bytes[0], 51);
  EXPECT_EQ(full.bytes[2], 200);

  // Colour balance values out of range leave the picture alone.
  FilterBits same = OnePixel(10, 20, 30);
  ColorBalance(&same, 0, 101, 0, 0);
  EXPECT_EQ(same.bytes, OnePixel(10, 20, 30).bytes);
}

TEST(ImageFilters, APalettePictureIsBroughtToTwentyFourBitsAndKeepsItsColours) {
  QImage palette(9, 5, QImage::Format_Indexed8);
  palette.setColor(0, qRgb(0x33, 0x66, 0x99));
  palette.fill(0);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(palette.save(&buffer, "PNG"));
  const std::vector<BYTE> png(bytes.begin(), bytes.end());
  CxImage decoded;
  ASSERT_TRUE(decoded.Decode(png.data(), png.size(), kCxFormatUnknown));
  ASSERT_EQ(decoded.GetBpp(), 8u);
  To24Bpp(&decoded);
  EXPECT_EQ(decoded.GetBpp(), 24u);
  EXPECT_EQ(decoded.GetEffWidth(), 28u);
  EXPECT_EQ(decoded.GetPixelColor(4, 2) & 0xFFFFFF, 0x336699u);
}

}  // namespace
