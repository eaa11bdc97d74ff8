#pragma once
// The picture editor's filters: fixed recipes of pixel operations, partly driven by
// mask pictures that the host keeps in its global data folder. A filter that lacks a
// mask leaves the picture as it was and answers FALSE. UI thread only.

#include <array>
#include <memory>
#include <vector>

#include "platform/com/types.h"
#include "platform/corekit/mv_string.h"

class CxImage;

/// Filter ids of the editor's filter menu.
enum ESKImageFilter : LONG {
  ESKFILTER_NONE = 0,
  ESKFILTER_MOVIE = 1,
  ESKFILTER_FALL = 2,
  ESKFILTER_SUNSHINE = 3,
  ESKFILTER_SUNCOAST = 4,
  ESKFILTER_COFFEE = 5,
};

/// Where the masks live, and their names there.
inline constexpr char16_t kFilterMaskFolder[] = u"GlobalDataMisc:\\FilterResDownload\\FilterResources\\CustomHead\\";
namespace FilterMask {
inline constexpr char16_t kLightEffect[] = u"light_effect.jpg";
inline constexpr char16_t kMovieFrame[] = u"movie_frame_pc.jpg";
inline constexpr char16_t kFall[] = u"fall.jpg";
inline constexpr char16_t kSand[] = u"sand.jpg";
inline constexpr char16_t kYellowToGreen[] = u"yellotogreen.jpg";
inline constexpr char16_t kSunshineAlpha[] = u"sunshine_alpha_pc.jpg";
inline constexpr char16_t kSunCoast0[] = u"SunCoast_mask0.jpg";
inline constexpr char16_t kSunCoast1[] = u"SunCoast_mask1.jpg";
inline constexpr char16_t kCoffee[] = u"coffee.jpg";
}  // namespace FilterMask

/// The 24-bit rows of a picture as the pixel operations work on them.
struct FilterBits {
  DWORD width = 0;
  DWORD height = 0;
  DWORD stride = 0;
  std::vector<BYTE> bytes;
};

/// Curves of the tone table: three base curves (blue, green, red), then 64 groups of
/// three saturation curves, one group a grey level of four.
struct ToneTable {
  static constexpr int kGroups = 64;
  std::array<std::array<BYTE, 256>, 3> base{};
  std::array<std::array<std::array<BYTE, 256>, 3>, kGroups> saturation{};
};

class CSKImageFilterEngine {
 public:
  /// The editor's engine, over the host's mask folder; its masks are kept for the run.
  static CSKImageFilterEngine& GetInstance();

  /// An engine of its own that reads its masks from `mask_folder` (ending in a
  /// separator), with an empty cache.
  explicit CSKImageFilterEngine(CMVStringW mask_folder = kFilterMaskFolder);
  ~CSKImageFilterEngine();
  CSKImageFilterEngine(const CSKImageFilterEngine&) = delete;
  CSKImageFilterEngine& operator=(const CSKImageFilterEngine&) = delete;

  const CMVStringW& MaskFolder() const { return mask_folder_; }

  /// Runs filter `id` on the picture in place; FALSE for an unknown id or a missing mask.
  BOOL Apply(LONG id, CxImage* picture);
  BOOL ApplyMovie(CxImage* picture);
  BOOL ApplyFall(CxImage* picture);
  BOOL ApplySunshine(CxImage* picture);
  BOOL ApplySunCoast(CxImage* picture);
  BOOL ApplyCoffee(CxImage* picture);

  /// Loads the mask of `slot` once; a failed load is tried again on the next call.
  BOOL LoadMask(int slot, const CMVStringW& path);
  /// The mask kept in `slot`, or null.
  const CxImage* CachedMask(int slot) const;

 private:
  static constexpr int kSlots = 30;
  CMVStringW mask_folder_;
  std::array<std::unique_ptr<CxImage>, kSlots> masks_;
};

/// Brings a picture of another depth to 24 bits a pixel.
void To24Bpp(CxImage* picture);

/// The pixel operations, exposed for their tests.
namespace filter_ops {
BYTE MovieLevel(int value);
void BuildToneTable(int brightness, int contrast, int shift, int saturation, ToneTable* table);
void ApplyToneTable(FilterBits* bits, const ToneTable& table, bool saturation);
void RgbToHsv(float r, float g, float b, float* h, float* s, float* v);
void HsvToRgb(float h, float s, float v, float* r, float* g, float* b);
void ExclusionColor(FilterBits* bits, BYTE red, BYTE green, BYTE blue, double opacity);
void LightenColor(FilterBits* bits, BYTE red, BYTE green, BYTE blue, double opacity);
void ValueColor(FilterBits* bits, BYTE red, BYTE green, BYTE blue, double opacity);
void BlendScreen(FilterBits* bits, const FilterBits& mask, double opacity);
void BlendOverlay(FilterBits* bits, const FilterBits& mask, double opacity);
void BlendSoftLight(FilterBits* bits, const FilterBits& mask, double opacity);
void BlendInverseMultiply(FilterBits* bits, const FilterBits& mask);
void OverlayColorByMask(FilterBits* bits, BYTE red, BYTE green, BYTE blue, const FilterBits& alpha);
/// Range 0 shadows, 1 midtones, 2 highlights; nothing unless each value is within -100..100.
void ColorBalance(FilterBits* bits, int range, int cyan_red, int magenta_green, int yellow_blue);
}  // namespace filter_ops
