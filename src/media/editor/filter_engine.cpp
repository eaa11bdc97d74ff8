/*
 * Turns a picture into one of several finished looks by blending it with mask pictures. Apply
 * picks a recipe by id, and RunRecipe loads the masks into the engine's cache, fits them to the
 * picture, takes the pixel rows out, runs the recipe's steps on them and writes the rows back. The
 * level arithmetic is worked out beforehand into curves (one level in) or pair tables (picture and
 * mask level in), so a pass over the pixels mainly looks values up. Pixels are walked three bytes
 * at a time, so a picture has to be 24-bit before it gets here.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "media/api/cx_host_file.h"
#include "media/api/image_filters.h"
#include "platform/imaging/cx_image.h"

namespace {

// The approximation of pi that the recipes were tuned with.
constexpr double kPi = 3.14159;
// How close an opacity must be to 1.0 to count as full.
constexpr double kExact = 1e-6;
constexpr int kChannels = 3;
constexpr int kLevels = 256;

// Mask cache slots.
enum MaskSlot : int {
  // Each value indexes the engine's mask cache and must stay below kSlots, or LoadMask refuses it.
  // A filled slot is never reloaded, so two different masks must not share a number.
  kSlotSunCoast0 = 3,
  kSlotSunCoast1 = 4,
  kSlotSand = 5,
  kSlotYellowToGreen = 6,
  kSlotSunshineAlpha = 7,
  kSlotLightEffect = 8,
  kSlotMovieFrame = 9,
  kSlotCoffee = 17,
  kSlotFall = 27,
};

// The name is joined straight onto the mask folder, so the separator has to come from one of the
// two.
struct MaskUse {
  int slot;
  const char16_t* name;
};

int Clamp(int v) { return std::clamp(v, 0, 255); }
// Cuts toward zero: 3.9 gives 3 and -3.9 gives -3. The blends depend on this; rounding instead
// would shift many levels by one.
int Trunc(double v) { return static_cast<int>(v); }

// Mixes the blended value into the pixel's own; exactly 1.0 stores the blend.
BYTE Mix(int p, double v, double opacity) {
  // Neither path clamps, so v must be within 0..255 and the opacity within 0..1 for the result to
  // fit a byte.
  if (std::fabs(opacity - 1.0) < kExact) return static_cast<BYTE>(Trunc(v));
  // With p = 100, v = 200 and opacity 0.25 this is 75 + 50 = 125.
  return static_cast<BYTE>(Trunc(p * (1.0 - opacity) + v * opacity));
}

// Divides in double and only then narrows to float; the blends built on it truncate, so the low
// bits can decide a level.
float Unit(int v) { return static_cast<float>(v / 255.0); }

// A blended value in 0..1 back to a channel level; the product is taken in double, as is all
// arithmetic that is not said to be single precision.
int Level(float x) { return Trunc(double{x} * 255); }

// The effective width is the length of a row in bytes, padding included, and serves as the stride.
FilterBits BitsOf(const CxImage& picture) {
  return FilterBits{picture.GetWidth(), picture.GetHeight(), picture.GetEffWidth(), picture.GetBits()};
}

// Hands op a pointer to the pixel's blue byte and that byte's offset in the buffer. The offset
// lets op read the same pixel in a mask of equal size and stride: with stride 8, pixel (1, 1) is
// at 8 + 3 = 11.
template <class Op>
void ForEachPixel(FilterBits* bits, Op op) {
  for (DWORD y = 0; y < bits->height; ++y) {
    // Widened before the multiplication so that a large picture does not overflow 32 bits.
    BYTE* row = bits->bytes.data() + static_cast<std::size_t>(y) * bits->stride;
    // Stops at the width, so the padding at the end of a row is left alone.
    for (DWORD x = 0; x < bits->width; ++x)
      op(row + x * kChannels, static_cast<std::size_t>(y) * bits->stride + x * kChannels);
  }
}

// Colour bytes in the pixels' order: blue, green, red.
std::array<int, kChannels> Bgr(BYTE red, BYTE green, BYTE blue) { return {blue, green, red}; }

using Curve = std::array<BYTE, kLevels>;
// One curve a channel, in the pixels' order.
using Curves = std::array<Curve, kChannels>;

// Works in place; each channel depends on its own level alone, which is what allows curves to be
// joined by Then.
void ApplyCurves(FilterBits* bits, const Curves& curves) {
  ForEachPixel(bits, [&](BYTE* px, std::size_t) {
    for (int c = 0; c < kChannels; ++c) px[c] = curves[c][px[c]];
  });
}

// The curves of `second` after those of `first`: one pass where there were two.
Curves Then(const Curves& first, const Curves& second) {
  Curves both{};
  for (int c = 0; c < kChannels; ++c) {
    // The order matters: if first takes 10 to 40 and second takes 40 to 90, the joined curve takes
    // 10 to 90. The value between them is already a whole byte, so the result equals that of two
    // passes.
    for (int i = 0; i < kLevels; ++i) both[c][i] = second[c][first[c][i]];
  }
  return both;
}

// Each channel's level against a constant of its own: `level(p, k)` for every p.
template <class LevelOf>
Curves CurvesOf(const std::array<int, kChannels>& colour, LevelOf level) {
  // The constants come in the pixels' order, as Bgr gives them, so curve 0 belongs to blue.
  Curves curves{};
  for (int c = 0; c < kChannels; ++c) {
    for (int p = 0; p < kLevels; ++p) curves[c][p] = level(p, colour[c]);
  }
  return curves;
}

// A blend whose level depends only on the pixel's level and one other (a mask's), worked out
// once for each pair from the blend's own arithmetic and then looked up: [other][level].
class PairTable {
 public:
  // Calls level 65,536 times, which pays off because a recipe's pixel pass then needs no
  // arithmetic for each channel.
  template <class LevelOf>
  explicit PairTable(LevelOf level) : levels_(static_cast<std::size_t>(kLevels) * kLevels) {
    for (int o = 0; o < kLevels; ++o) {
      // Mask level 2 with picture level 5 lands at 2 * 256 + 5 = 517.
      for (int p = 0; p < kLevels; ++p) levels_[static_cast<std::size_t>(o) * kLevels + p] = level(p, o);
    }
  }
  // The pointer reaches into this table's own storage and must not outlive it. A BYTE argument
  // cannot select a row past the end.
  const BYTE* Row(BYTE other) const { return levels_.data() + static_cast<std::size_t>(other) * kLevels; }
  // Each level passed through `after` as well.
  PairTable Then(const Curve& after) const {
    // Changes a copy, so the table it is called on can still be used as it was; ApplySunCoast
    // needs both.
    PairTable both = *this;
    for (BYTE& v : both.levels_) v = after[v];
    return both;
  }

 private:
  // One row of 256 results for each mask level.
  std::vector<BYTE> levels_;
};

// Each channel looked up against the mask's level of the same channel.
void ApplyMaskTables(FilterBits* bits, const FilterBits& mask, const std::array<const PairTable*, kChannels>& tables) {
  ForEachPixel(bits, [&](BYTE* px, std::size_t at) {
    // The offset is counted with the picture's stride, so the mask must have the same width,
    // height and row length. RunRecipe provides this by resampling 24-bit masks to the picture's
    // size.
    for (int c = 0; c < kChannels; ++c) px[c] = tables[c]->Row(mask.bytes[at + c])[px[c]];
  });
}

void ApplyMaskTable(FilterBits* bits, const FilterBits& mask, const PairTable& table) {
  ApplyMaskTables(bits, mask, {&table, &table, &table});
}

// The level arithmetic of the blends, one channel at a time.
BYTE ExclusionLevel(int p, int colour, double opacity) {
  const float a = Unit(p), k = Unit(colour);
  // White with white gives 1 + 1 - 2 = 0, and a constant of 0 gives a back. The cap at 1 keeps a
  // rounding excess from passing 255, which would wrap in the byte.
  const float x = std::min(1.0f, static_cast<float>(double{a} + k - 2.0 * k * a));
  return Mix(p, Level(x), opacity);
}

// Takes the lighter of the two levels, so a channel is never darkened.
BYTE LightenLevel(int p, int colour, double opacity) { return Mix(p, std::max(p, colour), opacity); }

BYTE ScreenLevel(int p, int m, double opacity) {
  // The shift divides by 256, not 255, so two black levels give 255 - (65025 >> 8) = 255 - 254 =
  // 1.
  const int s = 255 - (((255 - m) * (255 - p)) >> 8);
  return static_cast<BYTE>(Clamp(Trunc(s * opacity + p * (1 - opacity))));
}

BYTE OverlayLevel(int p, int m, double opacity) {
  const float a = Unit(p), n = Unit(m);
  // The picture's level picks the branch, not the mask's: up to 127 the product is doubled, from
  // 128 the inverse product is. A mask of 0 takes 0.25 to 0, and 0.75 to 1 - 2 * 0.25 = 0.5.
  const auto x = static_cast<float>(a <= 0.5f ? 2.0 * n * a : 1.0 - 2.0 * (1.0 - n) * (1.0 - a));
  return Mix(p, Level(x), opacity);
}

BYTE SoftLightLevel(int p, int m, double opacity) {
  const float a = Unit(p), n = Unit(m);
  // Here the mask picks the branch. A mask of 0 gives a squared, a mask of 1 gives the square root
  // of a, and a mask near one half barely changes the level.
  const double t = n <= 0.5f ? double{a} - double{a} * a : double{std::sqrt(a)} - a;
  const auto x = static_cast<float>(t * (2.0 * n - 1) + a);
  return Mix(p, Level(x), opacity);
}

// The mask works upside down: 0 leaves the level as it is and 255 makes it black.
BYTE InverseMultiplyLevel(int p, int m) { return static_cast<BYTE>(Trunc((1 - m / 255.0) * p)); }

// The colour `k` over the level `p`, weighed by the alpha level `alpha`.
BYTE ColorOverLevel(int p, int k, int alpha) {
  const float w = Unit(alpha);
  // An overlay in whole numbers. The dark branch may include 128 because its largest value, (2 *
  // 255 * 128) >> 8, is 255 and still fits.
  const BYTE o = static_cast<BYTE>(p <= 128 ? (2 * k * p) >> 8 : 255 - ((2 * (255 - k) * (255 - p)) >> 8));
  // Alpha 0 keeps p and alpha 255 takes the overlaid value.
  return static_cast<BYTE>(Trunc(o * double{w} + p * (1.0 - w)));
}

PairTable ScreenTable(double opacity) {
  return PairTable([opacity](int p, int m) { return ScreenLevel(p, m, opacity); });
}

// Returns curves instead of touching pixels, so that a recipe can join them with others into one
// pass.
Curves ExclusionCurves(BYTE red, BYTE green, BYTE blue, double opacity) {
  return CurvesOf(Bgr(red, green, blue), [opacity](int p, int k) { return ExclusionLevel(p, k, opacity); });
}

Curves LightenCurves(BYTE red, BYTE green, BYTE blue, double opacity) {
  return CurvesOf(Bgr(red, green, blue), [opacity](int p, int k) { return LightenLevel(p, k, opacity); });
}

double AngleSlope(int amount) {
  // Turns the amount into a line's angle around 45 degrees, in whole degrees: -100 gives 1, 20
  // gives 45 + 880 / 240 = 48 and 99 gives 63. Amounts within -100..240 keep the angle between 1
  // and 89, where the tangent is positive and finite.
  const int degrees = amount < 0 ? 45 + amount * 44 / 100 : 45 + amount * 44 / 240;
  return std::tan(static_cast<float>(degrees * kPi / 180.0));
}

// Weights by level for the three tonal ranges: high_add grows from 0.075 at 0 to about 1.016 at
// 255, shadow_sub is its mirror image, and mid is an arch that peaks at 0.667 at level 127.
struct BalanceTables {
  std::array<double, kLevels> high_add{}, shadow_sub{}, mid{};
  BalanceTables() {
    for (int i = 0; i < kLevels; ++i) {
      high_add[i] = 1.075 - 1 / (i * 0.0625 + 1);
      const double d = (i - 127) / 127.0;
      mid[i] = 0.667 * (1 - d * d);
    }
    // Needs a loop of its own, since it reads high_add from the far end, which must be filled
    // first.
    for (int i = 0; i < kLevels; ++i) shadow_sub[i] = high_add[255 - i];
  }
};

// The colour balance as one curve a channel; false, and nothing made, unless each value is within
// -100..100 and the range one of the three.
bool BalanceCurves(int range, int cyan_red, int magenta_green, int yellow_blue, Curves* curves) {
  const std::array<int, kChannels> given{cyan_red, magenta_green, yellow_blue};
  for (int v : given) {
    if (v < -100 || v > 100) return false;
  }
  if (range < 0 || range > 2) return false;
  // Built on the first call that passes the checks, then shared by later ones.
  static const BalanceTables tables;
  // values[axis][range]
  std::array<std::array<int, 3>, kChannels> values{};
  // Only the chosen range gets the values; the other two stay 0 and drop out of the sum below.
  for (int axis = 0; axis < kChannels; ++axis) values[axis][range] = given[axis];
  // The axes are cyan-red, magenta-green and yellow-blue; the pixels blue, green, red.
  for (int axis = 0; axis < kChannels; ++axis) {
    const int shadows = values[axis][0], mids = values[axis][1], highs = values[axis][2];
    // The sign decides the weight as well: raising shadows uses the arch, while lowering them acts
    // hardest near black. Highlights are the other way round, raised hardest near white and
    // lowered by the arch.
    const auto& tsh = shadows > 0 ? tables.mid : tables.shadow_sub;
    const auto& thi = highs > 0 ? tables.high_add : tables.mid;
    // Turns the axis order round: axis 0, cyan-red, goes to channel 2, red.
    Curve& lut = (*curves)[kChannels - 1 - axis];
    for (int i = 0; i < kLevels; ++i) {
      // A shadow value of 20 at level 127 adds 20 * 0.667, cut to 13, and gives 140; a value of
      // -50 there subtracts 48 and gives 79.
      lut[i] = static_cast<BYTE>(Clamp(i + Trunc(mids * tables.mid[i] + shadows * tsh[i] + highs * thi[i])));
    }
  }
  return true;
}

// The colour model's conversions, here where the value colour can have them inline for each pixel.
inline void ToHsv(float r, float g, float b, float* h, float* s, float* v) {
  // Value keeps the scale of the input, saturation is 0..1 and hue is in degrees, or -1 for black.
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  *v = max;
  // Black would divide by zero in the saturation.
  if (max == 0) {
    *s = 0;
    *h = -1;
    return;
  }
  *s = (max - min) / max;
  const float d = max - min;
  if (d == 0) {
    *h = 0;  // a grey: no hue, and the saturation of 0 makes it count for nothing
    return;
  }
  // Which channel is largest gives the third of the circle, at 0, 2 or 4 sixths. Comparing floats
  // exactly is fine, as max is a copy of one of the three.
  float hue = r == max ? (g - b) / d : g == max ? 2 + (b - r) / d : 4 + (r - g) / d;
  hue *= 60;
  // Reds leaning to blue come out negative: (255, 0, 128) gives about -30, which becomes 330.
  if (hue < 0) hue += 360;
  *h = hue;
}

// The colour of hue `h`, saturation `s` and value `v` as red, green and blue: each sixth of the hue
// circle gives each channel one of v, p, q and t, picked from a table rather than by a branch.
inline std::array<float, kChannels> RgbOf(float h, float s, float v) {
  // Also keeps the hue of -1 that black gets from reaching the table.
  if (s == 0) return {v, v, v};
  // The numbers index parts below: 0 is v, 1 is p, 2 is q, 3 is t. The first sixth therefore has
  // red at v, green at t and blue at p.
  static constexpr std::array<std::array<int, kChannels>, 6> kSixths{
      {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}}};
  const int i = static_cast<int>(std::floor(static_cast<float>(h / 60.0)));
  const double f = h / 60.0 - i;
  const std::array<float, 4> parts{v, static_cast<float>((1.0 - s) * v), static_cast<float>((1.0 - s * f) * v),
                                   static_cast<float>((1.0 - s * (1.0 - f)) * v)};
  // An index outside 0..4 takes the last entry, so the lookup cannot leave the table.
  const auto& sixth = kSixths[i >= 0 && i < 5 ? i : 5];
  return {parts[sixth[0]], parts[sixth[1]], parts[sixth[2]]};
}

// Mix at one opacity, with each level's own share worked out once.
class Mixer {
 public:
  // Settles the choice between the two forms of Mix once, instead of for every channel of every
  // pixel.
  explicit Mixer(double opacity) : opacity_(opacity), whole_(std::fabs(opacity - 1.0) < kExact) {
    for (int p = 0; p < kLevels; ++p) own_[p] = p * (1.0 - opacity);
  }
  BYTE operator()(int p, double v) const { return static_cast<BYTE>(Trunc(whole_ ? v : own_[p] + v * opacity_)); }

 private:
  double opacity_;
  bool whole_;
  std::array<double, kLevels> own_{};
};

}  // namespace

namespace filter_ops {

BYTE MovieLevel(int value) {
  // Darkens by 5, then stretches by 1.25 around 128: 105 becomes 100, then 128 + (12500 - 16000) /
  // 100 = 93.
  const int darker = std::max(0, value - 5);
  return static_cast<BYTE>(Clamp(128 + (125 * darker - 16000) / 100));
}

void BuildToneTable(int brightness, int contrast, int shift, int saturation, ToneTable* table) {
  // Brightness is a percentage of 255 in whole numbers, so 5 gives 12 and 10 gives 25.
  const int offset = brightness * 255 / 100;
  const double slope = AngleSlope(contrast);
  Curve base{};
  for (int i = 0; i < kLevels; ++i) {
    const int x = Clamp(i + offset);
    // Turns the line around 128 by the contrast's angle. kPi is a little below pi, so contrast 0
    // gives a slope just under 1 and truncation takes 200 to 199; a more exact pi would change the
    // recipes' output.
    base[i] = static_cast<BYTE>(Clamp(Trunc((x - 128) * slope + 128.0)));
  }
  table->base = {base, base, base};
  // Positive shifts lower red and blue and raise green. With 20, h is -30, p1 is 72, p2 is 33 and
  // q is -6 - 28 = -34. The recipes here all pass 0.
  if (shift != 0) {
    const int h = -3 * shift / 2;
    const int p1 = Trunc(std::sin(static_cast<float>(h * kPi / 100)) * -90.0);
    const int p2 = Trunc(std::sin(static_cast<float>(shift * kPi * 0.5 / 100)) * 110.0);
    const int q = p2 / -5 - 2 * p1 / 5;
    Curve& blue = table->base[0];
    Curve& green = table->base[1];
    Curve& red = table->base[2];
    for (int i = 0; i < kLevels; ++i) {
      red[i] = static_cast<BYTE>(Clamp(red[i] - p1));
      green[i] = static_cast<BYTE>(Clamp(green[i] - q));
      blue[i] = static_cast<BYTE>(Clamp(blue[i] - p2));
    }
  }
  // With saturation 0 the group tables are not filled, and ApplyToneTable must then be called with
  // false.
  if (saturation != 0) {
    const double slope2 = AngleSlope(saturation);
    for (int g = 0; g < ToneTable::kGroups; ++g) {
      const int level = 4 * g;
      for (int c = 0; c < kChannels; ++c) {
        for (int i = 0; i < kLevels; ++i) {
          // Moves the toned level away from the group's grey, or toward it for a negative
          // saturation. With 99 the slope is about 1.96, so in group 25, whose grey is 100, a
          // level of 120 becomes 139.
          table->saturation[g][c][i] = static_cast<BYTE>(Clamp(Trunc((table->base[c][i] - level) * slope2 + level)));
        }
      }
    }
  }
}

void ApplyToneTable(FilterBits* bits, const ToneTable& table, bool saturation) {
  if (!saturation) {
    ApplyCurves(bits, table.base);
    return;
  }
  ForEachPixel(bits, [&](BYTE* px, std::size_t) {
    // Weighs green double and picks the group before any channel is overwritten: blue 40, green
    // 100, red 160 sum to 400, and 400 >> 4 is 25. The largest sum, 1020, gives 63, so at least 64
    // groups are needed.
    const auto& group = table.saturation[(px[0] + px[2] + 2 * px[1]) >> 4];
    for (int c = 0; c < kChannels; ++c) px[c] = group[c][px[c]];
  });
}

void RgbToHsv(float r, float g, float b, float* h, float* s, float* v) { ToHsv(r, g, b, h, s, v); }

void HsvToRgb(float h, float s, float v, float* r, float* g, float* b) {
  const auto rgb = RgbOf(h, s, v);
  *r = rgb[0], *g = rgb[1], *b = rgb[2];
}

void ExclusionColor(FilterBits* bits, BYTE red, BYTE green, BYTE blue, double opacity) {
  ApplyCurves(bits, ExclusionCurves(red, green, blue, opacity));
}

void LightenColor(FilterBits* bits, BYTE red, BYTE green, BYTE blue, double opacity) {
  ApplyCurves(bits, LightenCurves(red, green, blue, opacity));
}

void ValueColor(FilterBits* bits, BYTE red, BYTE green, BYTE blue, double opacity) {
  float ch = 0, cs = 0, value = 0;
  // Only the value is used later, the largest channel: (142, 62, 0) counts as 142, whatever its
  // hue.
  ToHsv(red, green, blue, &ch, &cs, &value);
  const Mixer mix(opacity);
  // A grey has no saturation: each of its channels takes the value.
  Curve grey{};
  for (int p = 0; p < kLevels; ++p) grey[p] = mix(p, value);
  ForEachPixel(bits, [&](BYTE* px, std::size_t) {
    // Skips both conversions for greys, black among them, with the same result as the long way.
    if (px[0] == px[1] && px[1] == px[2]) {
      px[0] = px[1] = px[2] = grey[px[0]];
      return;
    }
    float h = 0, s = 0, v = 0;
    ToHsv(px[2], px[1], px[0], &h, &s, &v);
    const auto rgb = RgbOf(h, s, value);
    // RgbOf answers in red, green, blue order, so the index runs backwards.
    for (int c = 0; c < kChannels; ++c) px[c] = mix(px[c], rgb[kChannels - 1 - c]);
  });
}

void BlendScreen(FilterBits* bits, const FilterBits& mask, double opacity) {
  ApplyMaskTable(bits, mask, ScreenTable(opacity));
}

void BlendOverlay(FilterBits* bits, const FilterBits& mask, double opacity) {
  ApplyMaskTable(bits, mask, PairTable([opacity](int p, int m) { return OverlayLevel(p, m, opacity); }));
}

void BlendSoftLight(FilterBits* bits, const FilterBits& mask, double opacity) {
  ApplyMaskTable(bits, mask, PairTable([opacity](int p, int m) { return SoftLightLevel(p, m, opacity); }));
}

void BlendInverseMultiply(FilterBits* bits, const FilterBits& mask) {
  ApplyMaskTable(bits, mask, PairTable(InverseMultiplyLevel));
}

void OverlayColorByMask(FilterBits* bits, BYTE red, BYTE green, BYTE blue, const FilterBits& alpha) {
  const auto colour = Bgr(red, green, blue);
  // One table a channel, looked up by the alpha mask's red level.
  const std::array<PairTable, kChannels> tables{
      PairTable([k = colour[0]](int p, int w) { return ColorOverLevel(p, k, w); }),
      PairTable([k = colour[1]](int p, int w) { return ColorOverLevel(p, k, w); }),
      PairTable([k = colour[2]](int p, int w) { return ColorOverLevel(p, k, w); })};
  ForEachPixel(bits, [&](BYTE* px, std::size_t at) {
    // Read once for the pixel: the red level weighs all three channels.
    const BYTE w = alpha.bytes[at + 2];
    for (int c = 0; c < kChannels; ++c) px[c] = tables[c].Row(w)[px[c]];
  });
}

void ColorBalance(FilterBits* bits, int range, int cyan_red, int magenta_green, int yellow_blue) {
  Curves curves{};
  // Values outside the allowed ranges leave the pixels untouched.
  if (BalanceCurves(range, cyan_red, magenta_green, yellow_blue, &curves)) ApplyCurves(bits, curves);
}

}  // namespace filter_ops

void To24Bpp(CxImage* picture) {
  if (picture && picture->IsValid() && picture->GetBpp() != 24) picture->ConvertTo24Bpp();
}

CSKImageFilterEngine::CSKImageFilterEngine(CMVStringW mask_folder) : mask_folder_(std::move(mask_folder)) {}
CSKImageFilterEngine::~CSKImageFilterEngine() = default;

CSKImageFilterEngine& CSKImageFilterEngine::GetInstance() {
  // Built on the first call; one mask cache therefore serves all callers of GetInstance.
  static CSKImageFilterEngine engine;
  return engine;
}

BOOL CSKImageFilterEngine::LoadMask(int slot, const CMVStringW& path) {
  if (slot < 0 || slot >= kSlots) return FALSE;
  // The path is not looked at once the slot is filled.
  if (masks_[slot]) return TRUE;
  auto mask = std::make_unique<CxImage>();
  {
    CxHostFile file(path, CxHostFile::kRead);
    // A failure leaves the slot empty, so a later call tries the file again.
    if (!file.IsOpen() || !mask->Decode(&file, kCxFormatUnknown) || !mask->IsValid()) return FALSE;
  }
  // Converted once, before caching, because the blends read three bytes for each mask pixel.
  To24Bpp(mask.get());
  masks_[slot] = std::move(mask);
  return TRUE;
}

namespace {

// Loads every mask of a recipe, then fits each to the picture, and only then runs
// the recipe on the picture's rows: a missing mask changes nothing.
template <std::size_t N, class Recipe>
BOOL RunRecipe(CSKImageFilterEngine& engine, CxImage* picture, const std::array<MaskUse, N>& uses, Recipe recipe) {
  if (!picture || !picture->IsValid()) return FALSE;
  for (const MaskUse& use : uses) {
    if (!engine.LoadMask(use.slot, engine.MaskFolder() + use.name)) return FALSE;
  }
  std::array<FilterBits, N> masks;
  for (std::size_t i = 0; i < N; ++i) {
    CxImage fitted;
    // Works on a copy, so the cached mask keeps its own size for the next picture.
    CxImage source = *engine.CachedMask(uses[i].slot);
    if (!source.Resample2(static_cast<LONG>(picture->GetWidth()), static_cast<LONG>(picture->GetHeight()),
                          kCxInterpolationBilinear, kCxOverflowRepeat, &fitted) ||
        !fitted.IsValid()) {
      return FALSE;
    }
    masks[i] = BitsOf(fitted);
  }
  FilterBits bits = BitsOf(*picture);
  recipe(&bits, masks);
  // The recipe's result reaches the picture only here, and a refusal by SetBits becomes the
  // recipe's own result.
  return picture->SetBits(bits.width, bits.height, bits.bytes);
}

using filter_ops::ApplyToneTable;
using filter_ops::BuildToneTable;

}  // namespace

// The engine keeps ownership. Null means a slot out of range or not loaded yet.
const CxImage* CSKImageFilterEngine::CachedMask(int slot) const {
  return slot >= 0 && slot < kSlots ? masks_[slot].get() : nullptr;
}

BOOL CSKImageFilterEngine::Apply(LONG id, CxImage* picture) {
  switch (id) {
    case ESKFILTER_MOVIE:
      return ApplyMovie(picture);
    case ESKFILTER_FALL:
      return ApplyFall(picture);
    case ESKFILTER_SUNSHINE:
      return ApplySunshine(picture);
    case ESKFILTER_SUNCOAST:
      return ApplySunCoast(picture);
    case ESKFILTER_COFFEE:
      return ApplyCoffee(picture);
    default:
      return FALSE;
  }
}

BOOL CSKImageFilterEngine::ApplyMovie(CxImage* picture) {
  static constexpr std::array<MaskUse, 2> kUses{
      {{kSlotLightEffect, FilterMask::kLightEffect}, {kSlotMovieFrame, FilterMask::kMovieFrame}}};
  return RunRecipe(*this, picture, kUses, [](FilterBits* bits, const std::array<FilterBits, 2>& masks) {
    Curve levels{};
    for (int i = 0; i < kLevels; ++i) levels[i] = filter_ops::MovieLevel(i);
    // Exclusion comes first and the darker, steeper levels after it, both in a single pass; the
    // two masks then act on that result.
    ApplyCurves(bits, Then(ExclusionCurves(0, 0, 231, 0.2), {levels, levels, levels}));
    filter_ops::BlendSoftLight(bits, masks[0], 0.5);
    filter_ops::BlendInverseMultiply(bits, masks[1]);
  });
}

BOOL CSKImageFilterEngine::ApplyFall(CxImage* picture) {
  static constexpr std::array<MaskUse, 1> kUses{{{kSlotFall, FilterMask::kFall}}};
  return RunRecipe(*this, picture, kUses, [](FilterBits* bits, const std::array<FilterBits, 1>& masks) {
    ToneTable tone;
    BuildToneTable(5, 20, 0, 0, &tone);
    // Lighten, exclusion and tone are joined in that order. The curves are applied at once, which
    // frees tone to be rebuilt below.
    ApplyCurves(bits, Then(Then(LightenCurves(78, 46, 86, 0.4), ExclusionCurves(85, 48, 104, 0.2)), tone.base));
    filter_ops::BlendSoftLight(bits, masks[0], 0.4);
    // A separate table because the saturation has to act on the levels left by the soft light.
    BuildToneTable(0, 0, 0, 99, &tone);
    ApplyToneTable(bits, tone, true);
  });
}

BOOL CSKImageFilterEngine::ApplySunshine(CxImage* picture) {
  static constexpr std::array<MaskUse, 3> kUses{{{kSlotSand, FilterMask::kSand},
                                                 {kSlotYellowToGreen, FilterMask::kYellowToGreen},
                                                 {kSlotSunshineAlpha, FilterMask::kSunshineAlpha}}};
  return RunRecipe(*this, picture, kUses, [](FilterBits* bits, const std::array<FilterBits, 3>& masks) {
    filter_ops::BlendOverlay(bits, masks[0], 0.5);
    filter_ops::BlendOverlay(bits, masks[1], 0.5);
    // Comes last, so the colour is laid over the result of both overlays.
    filter_ops::OverlayColorByMask(bits, 255, 254, 232, masks[2]);
  });
}

BOOL CSKImageFilterEngine::ApplySunCoast(CxImage* picture) {
  static constexpr std::array<MaskUse, 2> kUses{
      {{kSlotSunCoast0, FilterMask::kSunCoast0}, {kSlotSunCoast1, FilterMask::kSunCoast1}}};
  return RunRecipe(*this, picture, kUses, [](FilterBits* bits, const std::array<FilterBits, 2>& masks) {
    // The balance's curves folded into the first screen's table.
    const PairTable screen = ScreenTable(1.0);
    Curves balance{};
    // The result can be ignored, as these constants lie within the accepted ranges.
    BalanceCurves(0, 20, 20, -50, &balance);
    const std::array<PairTable, kChannels> first{screen.Then(balance[0]), screen.Then(balance[1]),
                                                 screen.Then(balance[2])};
    // Each table screens with the first mask and then balances its own channel; the second screen
    // below uses the plain table.
    ApplyMaskTables(bits, masks[0], {&first[0], &first[1], &first[2]});
    ApplyMaskTable(bits, masks[1], screen);
  });
}

BOOL CSKImageFilterEngine::ApplyCoffee(CxImage* picture) {
  static constexpr std::array<MaskUse, 1> kUses{{{kSlotCoffee, FilterMask::kCoffee}}};
  return RunRecipe(*this, picture, kUses, [](FilterBits* bits, const std::array<FilterBits, 1>& masks) {
    ToneTable tone;
    BuildToneTable(10, 10, 0, 10, &tone);
    // Tone and saturation go first, so the value blend and the screen work on the adjusted levels.
    ApplyToneTable(bits, tone, true);
    filter_ops::ValueColor(bits, 142, 62, 0, 0.2);
    filter_ops::BlendScreen(bits, masks[0], 1.0);
  });
}
