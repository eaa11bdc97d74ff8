#pragma once
// A picture in memory. It is read from a file or bytes in one of four formats,
// found from the content when not given; it can be cut, resampled and written
// back in any of the four. Work on one picture from one thread at a time.
//
//   CxImage image;
//   CxMVFile in(file);
//   if (image.Decode(&in, kCxFormatUnknown) && image.Crop(50, 0, 250, 200)) ...
//   image.Encode(&out, image.GetType());

#include <memory>
#include <vector>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

class CxFile;

/// Picture formats by number; 0 asks a reader to find the format from the content.
enum CxImageFormat : DWORD {
  kCxFormatUnknown = 0,
  kCxFormatBmp = 1,
  kCxFormatGif = 2,
  kCxFormatJpg = 3,
  kCxFormatPng = 4,
};

/// How Resample2 computes a pixel: the nearest source pixel, or a smooth weighted
/// sum of its neighbours (the other values).
enum CxInterpolation : DWORD {
  kCxInterpolationNearest = 1,
  kCxInterpolationBilinear = 2,
  kCxInterpolationBSpline = 3,
};

/// What Resample2 reads beyond the picture's edge; every value repeats the edge pixels.
enum CxOverflow : DWORD {
  kCxOverflowRepeat = 5,
};

/// The format of the bytes by their signature; kCxFormatUnknown when none of the four.
COREKIT_EXPORT DWORD CxImageFindFormat(const BYTE* data, std::size_t size);
/// The width and height that the head of an encoded picture announces, without
/// decoding its pixels; false when the bytes are no picture of the four formats.
COREKIT_EXPORT bool CxImageFindSize(const BYTE* data, std::size_t size, DWORD* width, DWORD* height);

struct CxShape;

class COREKIT_EXPORT CxImage {
 public:
  CxImage();
  ~CxImage();
  CxImage(const CxImage& other);
  CxImage& operator=(const CxImage& other);
  CxImage(CxImage&&) noexcept;
  CxImage& operator=(CxImage&&) noexcept;

  /// Reads the whole source as `format` (kCxFormatUnknown: found from the content).
  /// False, and the picture emptied, when it does not decode.
  bool Decode(CxFile* file, DWORD format);
  bool Decode(const BYTE* data, std::size_t size, DWORD format);
  /// How many megabytes the pixels of a later decode may take (0: the image library's own bound, 128 MB): a
  /// caller that bounds the picture's size itself may let a larger one through.
  void SetDecodeLimit(int megabytes) { decode_limit_mb_ = megabytes; }
  /// Writes the picture as `format` (one of the four); false when empty or unknown.
  bool Encode(CxFile* file, DWORD format) const;
  bool Encode(std::vector<BYTE>* out, DWORD format) const;

  /// A new picture of one colour (0xRRGGBB), opaque; false for an empty size.
  bool Create(DWORD width, DWORD height, DWORD rgb);

  bool IsValid() const;
  DWORD GetWidth() const;
  DWORD GetHeight() const;
  /// The format the picture was decoded from; kCxFormatUnknown for a made one.
  DWORD GetType() const { return type_; }
  void SetType(DWORD format) { type_ = format; }

  /// JPEG quality of later encodings, 1 to 100 (90 until set).
  void SetJpegQuality(BYTE quality);
  BYTE GetJpegQuality() const { return quality_; }

  /// Keeps the columns left..right-1 and rows top..bottom-1, in place or into `dst`.
  /// The rectangle is clipped to the picture; false when nothing is left.
  bool Crop(LONG left, LONG top, LONG right, LONG bottom, CxImage* dst = nullptr);
  /// Scales to width x height, in place or into `dst`; false for an empty picture or size.
  bool Resample2(LONG width, LONG height, DWORD interpolation = kCxInterpolationBSpline,
                 DWORD overflow = kCxOverflowRepeat, CxImage* dst = nullptr);

  /// Bytes of one row of the 24-bit form: three a pixel, padded to a multiple of 4.
  DWORD GetEffWidth() const;
  /// The pixels as 24-bit blue-green-red rows of GetEffWidth bytes, the bottom row
  /// first, as device-independent bitmaps keep them. Empty for an empty picture.
  std::vector<BYTE> GetBits() const;
  /// Replaces the pixels from rows in that form; false when `bits` is too short.
  bool SetBits(DWORD width, DWORD height, const std::vector<BYTE>& bits);
  /// One pixel as 0xAARRGGBB; 0 outside the picture.
  DWORD GetPixelColor(LONG x, LONG y) const;

  /// Bits a pixel of the picture as it was decoded or made: 8 for palette and grey
  /// pictures, 24 without and 32 with an alpha channel; 0 when empty.
  DWORD GetBpp() const;
  /// Brings the pixels to 24 bits (blue, green, red; an alpha channel goes onto
  /// white). False for an empty picture.
  bool ConvertTo24Bpp();

  /// Paints a shape over the pixels, anti-aliased (cx_shape.h); false for an
  /// empty picture or a shape without enough points.
  bool DrawShape(const CxShape& shape);

 private:
  struct Pixels;
  std::unique_ptr<Pixels> pixels_;
  DWORD type_ = kCxFormatUnknown;
  BYTE quality_ = 90;
  int decode_limit_mb_ = 0;
};
