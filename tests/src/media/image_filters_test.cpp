// The filters' arithmetic on known values, every recipe against a model of its passes, and what a
// filter does to pictures of other depths.

#include "media/api/image_filters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "platform/imaging/cx_image.h"
#include "src/media/media_fixture.h"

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
  // A quarter into each sixth of the hue circle, saturation a half, value 100: p 50, q 87.5, t 62.5.
  const struct {
    float hue, r, g, b;
  } sixths[] = {{15, 100, 62.5f, 50},  {75, 87.5f, 100, 50},  {135, 50, 100, 62.5f},
                {195, 50, 87.5f, 100}, {255, 62.5f, 50, 100}, {315, 100, 50, 87.5f}};
  for (const auto& sixth : sixths) {
    float r = 0, g = 0, b = 0;
    HsvToRgb(sixth.hue, 0.5f, 100, &r, &g, &b);
    EXPECT_FLOAT_EQ(r, sixth.r) << "hue " << sixth.hue;
    EXPECT_FLOAT_EQ(g, sixth.g) << "hue " << sixth.hue;
    EXPECT_FLOAT_EQ(b, sixth.b) << "hue " << sixth.hue;
  }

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

// Expected values are worked from the written formulas: "float" steps are single precision, every other
// step double, and each one truncated where it becomes a level.
TEST(ImageFilters, EachBlendGivesWhatItsFormulaGivesAtItsEdges) {
  struct Row {
    BYTE p, other;  // the pixel's level; the mask's or the colour's
    double opacity;
    BYTE want;
  };
  using Run = void (*)(FilterBits*, BYTE other, double opacity);
  const struct {
    const char* name;
    Run run;
    std::vector<Row> rows;
  } ops[] = {
      // 204 over 50: the blend 0.68235296 gives 174, not 173; 255 over 85: it rounds to 0.66666663, 169.
      {"exclusion",
       [](FilterBits* b, BYTE c, double o) { ExclusionColor(b, c, c, c, o); },
       {{204, 50, 0.2, 198},
        {255, 85, 0.2, 237},
        {0, 255, 1.0, 255},
        {255, 255, 1.0, 0},
        {100, 0, 1.0, 100},
        {0, 231, 0.2, 46}}},
      // 127/255 is at most a half (2na), 128/255 above it (1 - 2(1-n)(1-a)).
      {"overlay",
       [](FilterBits* b, BYTE m, double o) { BlendOverlay(b, OnePixel(m, m, m), o); },
       {{127, 200, 0.5, 163}, {128, 200, 0.5, 164}, {255, 0, 0.5, 255}, {0, 255, 0.5, 0}, {200, 60, 1.0, 170}}},
      // 34 under 15: the blend is 8/255 exactly, 8 and not 7; a mask of 127 darkens (a - a^2), 128 lightens.
      {"soft light",
       [](FilterBits* b, BYTE m, double o) { BlendSoftLight(b, OnePixel(m, m, m), o); },
       {{34, 15, 0.5, 21},
        {34, 15, 1.0, 8},
        {200, 127, 0.4, 199},
        {200, 128, 0.4, 200},
        {0, 255, 0.5, 0},
        {255, 0, 0.5, 255}}},
      {"screen",
       [](FilterBits* b, BYTE m, double o) { BlendScreen(b, OnePixel(m, m, m), o); },
       {{100, 50, 0.5, 115}, {0, 255, 1.0, 255}, {200, 100, 0.3, 206}}},
      {"inverse multiply",
       [](FilterBits* b, BYTE m, double) { BlendInverseMultiply(b, OnePixel(m, m, m)); },
       {{200, 255, 0, 0}, {200, 0, 0, 200}, {255, 128, 0, 127}}},
      {"lighten",
       [](FilterBits* b, BYTE c, double o) { LightenColor(b, c, c, c, o); },
       {{50, 78, 0.4, 61}, {100, 78, 0.4, 100}}},
  };
  for (const auto& op : ops) {
    for (const Row& row : op.rows) {
      FilterBits bits = OnePixel(row.p, row.p, row.p);
      op.run(&bits, row.other, row.opacity);
      EXPECT_EQ(bits.bytes, OnePixel(row.want, row.want, row.want).bytes)
          << op.name << ": pixel " << int{row.p} << ", other " << int{row.other} << ", opacity " << row.opacity;
    }
  }

  // The colour over the pixel, weighed by the alpha mask's red alone (its blue and green are the opposite here).
  const struct {
    BYTE p, colour, alpha_red, want;
  } overlays[] = {
      {255, 255, 65, 255},   // white over white stays white, not 254
      {204, 255, 65, 217},   // not 216
      {128, 232, 255, 232},  // 128 still takes 2cp >> 8
      {129, 232, 255, 233},  // 129 the screen side
      {100, 200, 0, 100},    // a black alpha keeps the pixel
  };
  for (const auto& row : overlays) {
    FilterBits bits = OnePixel(row.p, row.p, row.p);
    const auto other = static_cast<BYTE>(255 - row.alpha_red);
    OverlayColorByMask(&bits, row.colour, row.colour, row.colour, OnePixel(other, other, row.alpha_red));
    EXPECT_EQ(bits.bytes, OnePixel(row.want, row.want, row.want).bytes)
        << "pixel " << int{row.p} << ", colour " << int{row.colour} << ", alpha " << int{row.alpha_red};
  }
}

TEST(ImageFilters, TheValueColourAndTheColourBalanceGiveTheirFormulasValues) {
  const struct {
    BYTE r, g, b;
    BYTE cr, cg, cb;
    double opacity;
    BYTE wr, wg, wb;
  } values[] = {
      {17, 102, 0, 94, 83, 96, 1.0, 16, 96, 0},  // q = (1 - f) v is 16.000000000000007, not 15.99999
      {45, 6, 71, 142, 62, 0, 0.2, 54, 7, 85},
      {0, 0, 0, 142, 62, 0, 0.2, 28, 28, 28},       // black has no saturation: it takes the colour's value
      {10, 20, 20, 142, 62, 0, 1.0, 71, 142, 142},  // hue 180, saturation 0.5, value 142
  };
  for (const auto& v : values) {
    FilterBits bits = OnePixel(v.b, v.g, v.r);
    ValueColor(&bits, v.cr, v.cg, v.cb, v.opacity);
    EXPECT_EQ(bits.bytes, OnePixel(v.wb, v.wg, v.wr).bytes)
        << int{v.r} << "," << int{v.g} << "," << int{v.b} << " at " << v.opacity;
  }

  const struct {
    int range, cyan_red, magenta_green, yellow_blue;
    BYTE level;
    BYTE wr, wg, wb;
  } balances[] = {
      {0, 20, 20, -50, 0, 0, 0, 0},  // the mid-tone curve is 0 at black; the shadows pull blue under 0
      {0, 20, 20, -50, 128, 141, 141, 80},   {0, 20, 20, -50, 255, 255, 255, 252},
      {1, -100, 0, 100, 128, 62, 128, 194},  {2, 100, 100, 100, 255, 255, 255, 255},  // clamped at the top
      {2, 100, -100, 0, 200, 255, 156, 200},
  };
  for (const auto& b : balances) {
    FilterBits bits = OnePixel(b.level, b.level, b.level);
    ColorBalance(&bits, b.range, b.cyan_red, b.magenta_green, b.yellow_blue);
    EXPECT_EQ(bits.bytes, OnePixel(b.wb, b.wg, b.wr).bytes) << "range " << b.range << " at " << int{b.level};
  }
}

// Each recipe over masks of one colour each (PNG files under the masks' names: the format is read from the
// content), on four pixels: its passes, their order, their constants and which mask each one reads.
TEST(ImageFilters, EachRecipeRunsItsPassesInOrderOverItsMasks) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::u16string folder = u"OSRoot:" + (dir.path() + "/").toStdU16String();
  const std::pair<const char16_t*, DWORD> masks[] = {
      {FilterMask::kLightEffect, 0xC8783C},   {FilterMask::kMovieFrame, 0x1E5AA0},
      {FilterMask::kFall, 0xB4286E},          {FilterMask::kSand, 0x96C85A},
      {FilterMask::kYellowToGreen, 0x3CAADC}, {FilterMask::kSunshineAlpha, 0x820AFA},
      {FilterMask::kSunCoast0, 0x5A1EC8},     {FilterMask::kSunCoast1, 0x148C46},
      {FilterMask::kCoffee, 0x6E4B28},
  };
  for (const auto& [name, rgb] : masks)
    media_test::WriteHostFile(folder + name, media_test::MakePicture(5, 3, kCxFormatPng, rgb));
  CSKImageFilterEngine engine(folder);

  const DWORD pixels[] = {0x000000, 0xFFFFFF, 0xC87828, 0x7F8081};
  const struct {
    LONG id;
    DWORD want[4];
  } recipes[] = {
      {ESKFILTER_MOVIE, {0x000005, 0xE1A44F, 0xBE470E, 0x784D27}},
      {ESKFILTER_FALL, {0x4B043F, 0xFFFFFF, 0xFF6410, 0xA1708B}},
      {ESKFILTER_SUNSHINE, {0x000000, 0xFFFFFF, 0xDFD540, 0xA1D9C1}},
      {ESKFILTER_SUNCOAST, {0x749DBA, 0xFFFFFD, 0xE5D0C1, 0xBED3D3}},
      {ESKFILTER_COFFEE, {0x896C4F, 0xF2EFEC, 0xE8AA57, 0xC3B6A8}},
  };
  for (const auto& recipe : recipes) {
    std::vector<BYTE> row(12, 0);
    for (int x = 0; x < 4; ++x) {
      row[x * 3] = static_cast<BYTE>(pixels[x]);
      row[x * 3 + 1] = static_cast<BYTE>(pixels[x] >> 8);
      row[x * 3 + 2] = static_cast<BYTE>(pixels[x] >> 16);
    }
    CxImage picture;
    ASSERT_TRUE(picture.SetBits(4, 1, row));
    ASSERT_TRUE(engine.Apply(recipe.id, &picture)) << "filter " << recipe.id;
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(picture.GetPixelColor(x, 0) & 0xFFFFFF, recipe.want[x]) << "filter " << recipe.id << ", pixel " << x;
    }
  }
}

// The passes as the formulas read, worked for each pixel and channel, one pass after the other: the model
// whose pixels the filters must give exactly, whatever they work out beforehand.
namespace model {

float Unit(int v) { return static_cast<float>(v / 255.0); }
int Level(float x) { return static_cast<int>(double{x} * 255); }
BYTE Mix(int p, double v, double opacity) {
  if (std::fabs(opacity - 1.0) < 1e-6) return static_cast<BYTE>(static_cast<int>(v));
  return static_cast<BYTE>(static_cast<int>(p * (1.0 - opacity) + v * opacity));
}

// Each channel's level from its own and the other picture's level of the same channel.
template <class Op>
void Pass(FilterBits* bits, const FilterBits& other, Op op) {
  for (DWORD y = 0; y < bits->height; ++y) {
    for (DWORD x = 0; x < bits->width * 3; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * bits->stride + x;
      bits->bytes[at] = op(bits->bytes[at], other.bytes[at], x % 3);
    }
  }
}

// Each channel's level against a colour, given as blue, green, red.
template <class Op>
void ColourPass(FilterBits* bits, std::array<int, 3> colour, Op op) {
  Pass(bits, *bits, [&](int p, int, std::size_t c) { return op(p, colour[c]); });
}

void Exclusion(FilterBits* bits, std::array<int, 3> colour, double opacity) {
  ColourPass(bits, colour, [&](int p, int colour) {
    const float a = Unit(p), k = Unit(colour);
    return Mix(p, Level(std::min(1.0f, static_cast<float>(double{a} + k - 2.0 * k * a))), opacity);
  });
}

void Lighten(FilterBits* bits, std::array<int, 3> colour, double opacity) {
  ColourPass(bits, colour, [&](int p, int colour) { return Mix(p, std::max(p, colour), opacity); });
}

void Curves(FilterBits* bits, const std::array<std::array<BYTE, 256>, 3>& curves) {
  Pass(bits, *bits, [&](int p, int, std::size_t c) { return curves[c][p]; });
}

void Screen(FilterBits* bits, const FilterBits& mask) {
  Pass(bits, mask, [](int p, int m, std::size_t) { return static_cast<BYTE>(255 - (((255 - m) * (255 - p)) >> 8)); });
}

void Overlay(FilterBits* bits, const FilterBits& mask, double opacity) {
  Pass(bits, mask, [&](int p, int m, std::size_t) {
    const float a = Unit(p), n = Unit(m);
    return Mix(p, Level(static_cast<float>(a <= 0.5f ? 2.0 * n * a : 1.0 - 2.0 * (1.0 - n) * (1.0 - a))), opacity);
  });
}

void SoftLight(FilterBits* bits, const FilterBits& mask, double opacity) {
  Pass(bits, mask, [&](int p, int m, std::size_t) {
    const float a = Unit(p), n = Unit(m);
    const double t = n <= 0.5f ? double{a} - double{a} * a : double{std::sqrt(a)} - a;
    return Mix(p, Level(static_cast<float>(t * (2.0 * n - 1) + a)), opacity);
  });
}

void InverseMultiply(FilterBits* bits, const FilterBits& mask) {
  Pass(bits, mask, [](int p, int m, std::size_t) { return static_cast<BYTE>((1 - m / 255.0) * p); });
}

// The colour over each pixel, weighed by the alpha mask's red level.
void ColourByAlpha(FilterBits* bits, std::array<int, 3> colour, const FilterBits& alpha) {
  for (DWORD y = 0; y < bits->height; ++y) {
    for (DWORD x = 0; x < bits->width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * bits->stride + x * 3;
      const float w = Unit(alpha.bytes[at + 2]);
      for (int c = 0; c < 3; ++c) {
        const int p = bits->bytes[at + c], k = colour[c];
        const BYTE o = static_cast<BYTE>(p <= 128 ? (2 * k * p) >> 8 : 255 - ((2 * (255 - k) * (255 - p)) >> 8));
        bits->bytes[at + c] = static_cast<BYTE>(o * double{w} + p * (1.0 - w));
      }
    }
  }
}

// Each pixel to the colour's value with its own hue and saturation, mixed in.
void ValueColour(FilterBits* bits, std::array<int, 3> colour, double opacity) {
  const float value = static_cast<float>(*std::max_element(colour.begin(), colour.end()));
  for (std::size_t at = 0; at + 3 <= bits->bytes.size(); at += 3) {
    BYTE* px = &bits->bytes[at];
    float h = 0, s = 0, v = 0, r = 0, g = 0, b = 0;
    RgbToHsv(px[2], px[1], px[0], &h, &s, &v);
    HsvToRgb(h, s, value, &r, &g, &b);
    const float blended[] = {b, g, r};
    for (int c = 0; c < 3; ++c) px[c] = Mix(px[c], blended[c], opacity);
  }
}

void Tone(FilterBits* bits, int brightness, int contrast, int saturation) {
  ToneTable table;
  BuildToneTable(brightness, contrast, 0, saturation, &table);
  ApplyToneTable(bits, table, saturation != 0);
}

// Each recipe's passes in order, over its masks in the order they are listed below.
void Recipe(LONG id, FilterBits* bits, const std::vector<FilterBits>& masks) {
  switch (id) {
    case ESKFILTER_MOVIE: {
      Exclusion(bits, {231, 0, 0}, 0.2);
      std::array<BYTE, 256> levels{};
      for (int i = 0; i < 256; ++i) levels[i] = MovieLevel(i);
      Curves(bits, {levels, levels, levels});
      SoftLight(bits, masks[0], 0.5);
      InverseMultiply(bits, masks[1]);
      break;
    }
    case ESKFILTER_FALL:
      Lighten(bits, {86, 46, 78}, 0.4);
      Exclusion(bits, {104, 48, 85}, 0.2);
      Tone(bits, 5, 20, 0);
      SoftLight(bits, masks[0], 0.4);
      Tone(bits, 0, 0, 99);
      break;
    case ESKFILTER_SUNSHINE:
      Overlay(bits, masks[0], 0.5);
      Overlay(bits, masks[1], 0.5);
      ColourByAlpha(bits, {232, 254, 255}, masks[2]);
      break;
    case ESKFILTER_SUNCOAST:
      Screen(bits, masks[0]);
      ColorBalance(bits, 0, 20, 20, -50);
      Screen(bits, masks[1]);
      break;
    default:
      Tone(bits, 10, 10, 10);
      ValueColour(bits, {0, 62, 142}, 0.2);
      Screen(bits, masks[0]);
      break;
  }
}

}  // namespace model

// Every recipe over a picture and masks that give each first pass every pair of levels in each channel
// (gradients, three times over with other levels for the later masks to pass a wrong level on), then
// noise of a fixed seed, then greys under masks in hard blocks of black and white (the alpha's edges).
TEST(ImageFilters, EveryRecipeGivesItsModelsPixelsOverAVariedPicture) {
  constexpr DWORD kW = 256, kGradients = 3, kNoise = 64, kBlocks = 32, kH = kW * kGradients + kNoise + kBlocks;
  std::mt19937 noise(20261231);
  // The picture (k < 0) or mask k; along each row or column, a mask's channel takes every level.
  const auto make = [&](int k) {
    FilterBits bits{kW, kH, kW * 3, std::vector<BYTE>(std::size_t{kW} * 3 * kH)};
    for (DWORD y = 0; y < kH; ++y) {
      for (DWORD x = 0; x < kW; ++x) {
        BYTE* px = &bits.bytes[(y * kW + x) * 3];
        const DWORD g = y % kW;
        if (y < kW * kGradients && k < 0) {
          px[0] = static_cast<BYTE>(x), px[1] = static_cast<BYTE>(g), px[2] = static_cast<BYTE>(255 - x);
        } else if (y < kW * kGradients) {
          const DWORD t = static_cast<DWORD>(k) * kGradients + y / kW + 1, odd = 2 * t + 1;
          px[0] = static_cast<BYTE>(g * odd + x * t * 7 + 13 * t);
          px[1] = static_cast<BYTE>(x * odd + g * t * 5 + 29 * t);
          px[2] = static_cast<BYTE>(g * odd + x * t * 3 + 47 * t);
        } else if (y < kW * kGradients + kNoise) {
          for (int c = 0; c < 3; ++c) px[c] = static_cast<BYTE>(noise());
        } else if (k < 0) {
          px[0] = px[1] = px[2] = static_cast<BYTE>(x);
        } else {
          const BYTE edge = ((x / 8 + y / 8 + static_cast<DWORD>(k)) % 2) ? 255 : 0;
          px[0] = px[1] = px[2] = edge;
        }
      }
    }
    return bits;
  };
  const FilterBits picture = make(-1);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::u16string folder = u"OSRoot:" + (dir.path() + "/").toStdU16String();
  const std::pair<LONG, std::vector<const char16_t*>> recipes[] = {
      {ESKFILTER_MOVIE, {FilterMask::kLightEffect, FilterMask::kMovieFrame}},
      {ESKFILTER_FALL, {FilterMask::kFall}},
      {ESKFILTER_SUNSHINE, {FilterMask::kSand, FilterMask::kYellowToGreen, FilterMask::kSunshineAlpha}},
      {ESKFILTER_SUNCOAST, {FilterMask::kSunCoast0, FilterMask::kSunCoast1}},
      {ESKFILTER_COFFEE, {FilterMask::kCoffee}},
  };
  std::map<std::u16string, FilterBits> masks;
  for (const auto& [id, names] : recipes) {
    for (const char16_t* name : names) {
      FilterBits mask = make(static_cast<int>(masks.size()));
      CxImage image;
      std::vector<BYTE> png;
      ASSERT_TRUE(image.SetBits(mask.width, mask.height, mask.bytes) && image.Encode(&png, kCxFormatPng));
      media_test::WriteHostFile(folder + name, png);
      masks.emplace(name, std::move(mask));
    }
  }
  CSKImageFilterEngine engine(folder);

  for (const auto& [id, names] : recipes) {
    std::vector<FilterBits> used;
    for (const char16_t* name : names) used.push_back(masks.at(name));
    FilterBits want = picture;
    model::Recipe(id, &want, used);

    CxImage image;
    ASSERT_TRUE(image.SetBits(picture.width, picture.height, picture.bytes));
    ASSERT_TRUE(engine.Apply(id, &image)) << "filter " << id;
    const std::vector<BYTE> got = image.GetBits();
    ASSERT_EQ(got.size(), want.bytes.size());
    int wrong = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] == want.bytes[i]) continue;
      if (++wrong <= 5) {
        ADD_FAILURE() << "filter " << id << ", row " << kH - 1 - i / (kW * 3) << ", pixel " << i % (kW * 3) / 3
                      << ", channel " << i % 3 << ": " << int{got[i]} << " where the model gives "
                      << int{want.bytes[i]};
      }
    }
    EXPECT_EQ(wrong, 0) << "filter " << id << ": bytes unlike the model's";
  }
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
