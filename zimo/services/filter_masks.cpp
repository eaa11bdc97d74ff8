#include "zimo/services/filter_masks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/imaging/cx_image.h"
#include "platform/os/file_ops.h"
#include "platform/os/mv_file.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

constexpr char16_t kFolder[] = u"GlobalDataMisc:\\FilterResDownload\\FilterResources\\CustomHead\\";
constexpr int kSide = 256;

struct Rgb {
  double r, g, b;
};

// x and y run from 0 to 1 over the picture, y from the top.
using Shader = std::function<Rgb(double x, double y, unsigned noise)>;

struct Mask {
  const char16_t* name;
  Shader shade;
};

double Radial(double x, double y, double cx, double cy) { return std::hypot(x - cx, y - cy); }

BYTE Byte(double v) { return static_cast<BYTE>(std::clamp(v, 0.0, 255.0)); }

const Mask kMasks[] = {
    // A soft light from above the middle.
    {u"light_effect.jpg",
     [](double x, double y, unsigned) {
       const double v = 230 - 170 * std::min(1.0, Radial(x, y, 0.5, 0.4) * 1.4);
       return Rgb{v, v, v * 0.95};
     }},
    // Dark bars above and below, as a cinema screen.
    {u"movie_frame_pc.jpg",
     [](double, double y, unsigned) {
       const double v = (y < 0.1 || y > 0.9) ? 255 : 0;
       return Rgb{v, v, v};
     }},
    // Warm leaves: orange to brown with grain.
    {u"fall.jpg",
     [](double x, double y, unsigned n) {
       const double grain = static_cast<double>(n % 41) - 20;
       return Rgb{200 - 60 * y + grain, 120 - 40 * x + grain, 40 + grain};
     }},
    {u"sand.jpg",
     [](double, double, unsigned n) {
       const double grain = static_cast<double>(n % 61) - 30;
       return Rgb{140 + grain, 128 + grain, 110 + grain};
     }},
    {u"yellotogreen.jpg",
     [](double, double y, unsigned) {
       return Rgb{200 - 120 * y, 200 - 40 * y, 60 + 20 * y};
     }},
    // The red channel says how much of the sun's colour a pixel takes: most in the top right.
    {u"sunshine_alpha_pc.jpg",
     [](double x, double y, unsigned) {
       const double v = 255 * std::max(0.0, 1 - Radial(x, y, 1.0, 0.0));
       return Rgb{v, v, v};
     }},
    {u"SunCoast_mask0.jpg",
     [](double, double y, unsigned) {
       return Rgb{0, 20 * (1 - y), 70 * (1 - y)};
     }},
    {u"SunCoast_mask1.jpg",
     [](double x, double y, unsigned) {
       const double v = std::max(0.0, 1 - Radial(x, y, 0.0, 1.0));
       return Rgb{70 * v, 35 * v, 0};
     }},
    {u"coffee.jpg",
     [](double x, double y, unsigned) {
       const double v = std::max(0.0, 1 - Radial(x, y, 0.5, 0.5) * 1.6);
       return Rgb{50 * v, 30 * v, 12 * v};
     }},
};

bool WriteMask(const Mask& mask) {
  const std::u16string path = std::u16string(kFolder) + mask.name;
  if (FS::IsFileExist(path.c_str())) return true;
  CxImage picture;
  picture.Create(kSide, kSide, 0);
  const DWORD stride = picture.GetEffWidth();
  std::vector<BYTE> bits(static_cast<std::size_t>(stride) * kSide, 0);
  unsigned noise = 12345;
  for (int row = 0; row < kSide; ++row) {
    // Rows are kept bottom first.
    const double y = 1.0 - (row + 0.5) / kSide;
    for (int col = 0; col < kSide; ++col) {
      noise = noise * 1103515245u + 12345u;
      const Rgb c = mask.shade((col + 0.5) / kSide, y, noise >> 16);
      BYTE* px = bits.data() + static_cast<std::size_t>(row) * stride + col * 3;
      px[0] = Byte(c.b);
      px[1] = Byte(c.g);
      px[2] = Byte(c.r);
    }
  }
  std::vector<BYTE> bytes;
  if (!picture.SetBits(kSide, kSide, bits) || !picture.Encode(&bytes, kCxFormatJpg)) return false;
  ComPtr<IMVFile> file;
  if (FAILED(FS::CreateFileW(path.c_str(), kFileWrite | kFileCreate | kFileTruncate, file.Put())) || !file) {
    return false;
  }
  DWORD done = 0;
  const bool ok = SUCCEEDED(file->Write(bytes.data(), static_cast<DWORD>(bytes.size()), &done)) &&
                  done == bytes.size() && SUCCEEDED(file->Close());
  return ok;
}

}  // namespace

void InstallFilterMasks() {
  for (const Mask& mask : kMasks) {
    if (!WriteMask(mask)) HostLog("host", "cannot write a filter mask");
  }
}

}  // namespace zimo
