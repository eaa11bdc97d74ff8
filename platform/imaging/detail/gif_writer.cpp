/*
 * Turns a QImage into a one-frame GIF in memory. Pixels are split into red, green and blue planes,
 * mapped to palette indexes and handed row by row to giflib, whose output callback gathers the
 * bytes. Indexes come from an exact palette when the colours fit, otherwise from giflib's
 * quantizer. See-through pixels are marked last, over whatever index they got.
 */
#include "platform/imaging/detail/gif_writer.h"

#include <gif_lib.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace imaging {
namespace {

constexpr int kPaletteSize = 256;
constexpr int kColorBits = 8;
// A pixel more transparent than this becomes the transparent colour.
constexpr int kAlphaCut = 128;

// giflib's write callback. UserData is the vector given to EGifOpen, and returning `size` reports
// that all bytes were taken.
int Append(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
struct MapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// A picture of few colours keeps them exactly; the quantizer would round them.
bool ExactPalette(const std::vector<GifByteType>& red, const std::vector<GifByteType>& green,
                  const std::vector<GifByteType>& blue, int room, ColorMapObject* map,
                  std::vector<GifByteType>* indexes) {
  // Colours are numbered in order of first appearance: red, blue, red gives indexes 0, 1, 0. One
  // colour more than `room` ends the attempt with the map and indexes partly filled, and the
  // quantizer then writes its own over them.
  std::unordered_map<std::uint32_t, GifByteType> seen;
  for (std::size_t i = 0; i < red.size(); ++i) {
    const std::uint32_t key = (std::uint32_t{red[i]} << 16) | (std::uint32_t{green[i]} << 8) | blue[i];
    auto it = seen.find(key);
    if (it == seen.end()) {
      if (static_cast<int>(seen.size()) == room) return false;
      const auto index = static_cast<GifByteType>(seen.size());
      map->Colors[index] = GifColorType{red[i], green[i], blue[i]};
      it = seen.emplace(key, index).first;
    }
    (*indexes)[i] = it->second;
  }
  return true;
}

}  // namespace

bool WriteGif(const QImage& image, std::vector<BYTE>* out) {
  if (image.isNull() || !out) return false;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  const int w = argb.width(), h = argb.height();
  const std::size_t n = static_cast<std::size_t>(w) * h;
  std::vector<GifByteType> red(n), green(n), blue(n);
  bool transparent = false;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      red[i] = static_cast<GifByteType>(qRed(row[x]));
      green[i] = static_cast<GifByteType>(qGreen(row[x]));
      blue[i] = static_cast<GifByteType>(qBlue(row[x]));
      transparent = transparent || qAlpha(row[x]) < kAlphaCut;
    }
  }
  // The last palette entry is kept for the transparent colour.
  int colors = transparent ? kPaletteSize - 1 : kPaletteSize;
  std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(kPaletteSize, nullptr));
  if (!map) return false;
  std::vector<GifByteType> indexes(n);
  if (!ExactPalette(red, green, blue, colors, map.get(), &indexes) &&
      GifQuantizeBuffer(w, h, &colors, red.data(), green.data(), blue.data(), indexes.data(), map->Colors) ==
          GIF_ERROR) {
    return false;
  }
  const int clear = kPaletteSize - 1;
  if (transparent) {
    map->Colors[clear] = GifColorType{0, 0, 0};
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        // An alpha of 127 becomes transparent, while 128 stays and is drawn fully opaque. Index
        // 255 is free for this because `colors` was held to 255, entries 0 to 254.
        if (qAlpha(row[x]) < kAlphaCut) indexes[static_cast<std::size_t>(y) * w + x] = clear;
      }
    }
  }

  std::vector<BYTE> bytes;
  int error = 0;
  // Declared after `bytes`, so on an early return the handle is closed while the vector its
  // callback writes to still exists.
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, &Append, &error));
  if (!gif) return false;
  // Selects GIF89a, the version that has the graphics control extension used for transparency.
  EGifSetGifVersion(gif.get(), true);
  if (EGifPutScreenDesc(gif.get(), w, h, kColorBits, 0, map.get()) == GIF_ERROR) return false;
  if (transparent) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = clear;
    GifByteType ext[4];
    const std::size_t len = EGifGCBToExtension(&gcb, ext);
    // The extension applies to the image that follows it, so it has to be written before the image
    // descriptor.
    if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_ERROR) return false;
  }
  if (EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) == GIF_ERROR) return false;
  for (int y = 0; y < h; ++y) {
    if (EGifPutLine(gif.get(), indexes.data() + static_cast<std::size_t>(y) * w, w) == GIF_ERROR) return false;
  }
  // EGifCloseFile frees the handle, so the owner gives it up first; otherwise the deleter would
  // close it again. Closing still writes the end of the stream, so its result decides whether
  // `out` is filled.
  GifFileType* raw = gif.release();
  if (EGifCloseFile(raw, &error) == GIF_ERROR) return false;
  *out = std::move(bytes);
  return true;
}

}  // namespace imaging
