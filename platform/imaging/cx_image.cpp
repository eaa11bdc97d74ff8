/*
 * Decodes, edits and encodes one picture held as a QImage. Incoming bytes are matched against
 * signatures first, and the format found picks the Qt reader; output goes through Qt's writer,
 * except GIF, which goes to imaging::WriteGif. A null QImage is the mark of an empty picture, and
 * the editing methods test for it before they work. Cropping and resampling build their result in
 * a local image and store it once complete, so a failure leaves the target as it was. The recorded
 * type is a number kept beside the pixels and does not follow their layout in memory.
 */
#include "platform/imaging/cx_image.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/imaging/cx_file.h"
#include "platform/imaging/cx_shape.h"
#include "platform/imaging/detail/gif_writer.h"
#include "platform/imaging/detail/shape_painter.h"

namespace {

constexpr std::array<BYTE, 8> kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int kBytesPerPixel = 3;
constexpr DWORD kRowAlign = 4;
constexpr BYTE kMinQuality = 1, kMaxQuality = 100;

// The length is compared first, so a buffer shorter than the signature is not read past its end.
bool StartsWith(const BYTE* data, std::size_t size, const void* sig, std::size_t n) {
  return size >= n && std::memcmp(data, sig, n) == 0;
}

const char* QtFormatName(DWORD format) {
  switch (format) {
    case kCxFormatBmp:
      return "BMP";
    case kCxFormatGif:
      return "GIF";
    case kCxFormatJpg:
      return "JPEG";
    case kCxFormatPng:
      return "PNG";
    default:
      return nullptr;
  }
}

// A reader of bytes whose format their first bytes told: left to find it out itself, even with the format named,
// Qt's reader first loads the library of every image plug-in to ask whether it reads them.
void Aim(QImageReader& reader) {
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);
}

// Rounds a 24-bit row up to the next multiple of 4: a width of 5 needs 15 bytes and gives 16, a
// width of 4 needs 12 and stays 12.
DWORD Stride(DWORD width) { return (width * kBytesPerPixel + kRowAlign - 1) / kRowAlign * kRowAlign; }

}  // namespace

// Keeps QImage out of the header. The constructors and both moves leave pixels_ pointing at an
// object, which is why the methods dereference it without a null check.
struct CxImage::Pixels {
  QImage image;
};

DWORD CxImageFindFormat(const BYTE* data, std::size_t size) {
  if (!data) return kCxFormatUnknown;
  if (StartsWith(data, size, kPngSignature.data(), kPngSignature.size())) return kCxFormatPng;
  if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) return kCxFormatGif;
  const BYTE jpeg[] = {0xFF, 0xD8, 0xFF};
  if (StartsWith(data, size, jpeg, sizeof jpeg)) return kCxFormatJpg;
  if (StartsWith(data, size, "BM", 2)) return kCxFormatBmp;
  return kCxFormatUnknown;
}

bool CxImageFindSize(const BYTE* data, std::size_t size, DWORD* width, DWORD* height) {
  if (!width || !height) return false;
  const char* name = QtFormatName(CxImageFindFormat(data, size));
  if (!name) return false;
  // fromRawData does not copy, so `data` must stay valid while the reader works. The locals are
  // declared in order of dependence: the reader goes before the buffer, and the buffer before the
  // bytes.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, name);
  Aim(reader);
  const QSize found = reader.size();
  if (!found.isValid() || found.isEmpty()) return false;
  *width = static_cast<DWORD>(found.width());
  *height = static_cast<DWORD>(found.height());
  return true;
}

CxImage::CxImage() : pixels_(std::make_unique<Pixels>()) {}
CxImage::~CxImage() = default;
CxImage::CxImage(const CxImage& other)
    : pixels_(std::make_unique<Pixels>(*other.pixels_)), type_(other.type_), quality_(other.quality_) {}
CxImage& CxImage::operator=(const CxImage& other) {
  if (this != &other) {
    *pixels_ = *other.pixels_;
    type_ = other.type_;
    quality_ = other.quality_;
  }
  return *this;
}
// The source gets a fresh, empty Pixels in exchange, so it can still be asked, assigned or decoded
// into afterwards.
CxImage::CxImage(CxImage&& other) noexcept
    : pixels_(std::exchange(other.pixels_, std::make_unique<Pixels>())), type_(other.type_), quality_(other.quality_) {}
// The pixels are swapped, so `other` ends up holding this picture's former pixels and is not
// emptied.
CxImage& CxImage::operator=(CxImage&& other) noexcept {
  std::swap(pixels_, other.pixels_);
  type_ = other.type_;
  quality_ = other.quality_;
  return *this;
}

bool CxImage::Decode(CxFile* file, DWORD format) {
  std::vector<BYTE> content;
  if (!file || !file->ReadAll(&content)) {
    pixels_->image = QImage();
    type_ = kCxFormatUnknown;
    return false;
  }
  return Decode(content.data(), content.size(), format);
}

bool CxImage::Decode(const BYTE* data, std::size_t size, DWORD format) {
  // Emptied before anything is checked, so each failing return below leaves an empty picture of
  // unknown type.
  pixels_->image = QImage();
  type_ = kCxFormatUnknown;
  const DWORD found = CxImageFindFormat(data, size);
  if (format == kCxFormatUnknown) format = found;
  // A given format must be what the bytes are: a PNG is not read as a JPEG.
  const char* name = QtFormatName(format);
  if (!name || format != found) return false;
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, name);
  Aim(reader);
  if (decode_limit_mb_ > 0) reader.setAllocationLimit(decode_limit_mb_);
  QImage image;
  if (!reader.read(&image) || image.isNull()) return false;
  pixels_->image = std::move(image);
  type_ = format;
  return true;
}

bool CxImage::Encode(std::vector<BYTE>* out, DWORD format) const {
  if (!out || !IsValid()) return false;
  if (format == kCxFormatGif) return imaging::WriteGif(pixels_->image, out);
  const char* name = QtFormatName(format);
  if (!name) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, name);
  if (format == kCxFormatJpg) writer.setQuality(quality_);
  // JPEG and BMP keep no alpha: see-through pixels go onto white, not black.
  QImage image = pixels_->image;
  if ((format == kCxFormatJpg || format == kCxFormatBmp) && image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = std::move(flat);
  }
  if (!writer.write(image)) return false;
  // `out` is filled after the writer has succeeded; on failure it keeps what it had.
  out->assign(bytes.begin(), bytes.end());
  return true;
}

// The picture is encoded whole in memory first, so a failed encoding writes nothing to the file.
bool CxImage::Encode(CxFile* file, DWORD format) const {
  std::vector<BYTE> bytes;
  return file && Encode(&bytes, format) && file->Write(bytes.data(), bytes.size());
}

bool CxImage::Create(DWORD width, DWORD height, DWORD rgb) {
  if (!width || !height) return false;
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return false;
  // QColor::fromRgb ignores the top byte and makes the colour opaque: 0x00FF0000 fills with solid
  // red.
  image.fill(QColor::fromRgb(static_cast<QRgb>(rgb)));
  pixels_->image = std::move(image);
  type_ = kCxFormatUnknown;
  return true;
}

bool CxImage::IsValid() const { return !pixels_->image.isNull(); }
DWORD CxImage::GetWidth() const { return static_cast<DWORD>(pixels_->image.width()); }
DWORD CxImage::GetHeight() const { return static_cast<DWORD>(pixels_->image.height()); }

// Out-of-range values are brought to the nearest bound: 0 becomes 1 and 200 becomes 100.
void CxImage::SetJpegQuality(BYTE quality) { quality_ = std::clamp(quality, kMinQuality, kMaxQuality); }

bool CxImage::Crop(LONG left, LONG top, LONG right, LONG bottom, CxImage* dst) {
  if (!IsValid()) return false;
  // QRect's second corner is inclusive, hence the -1. Crop(50, 0, 250, 200) on a 100 x 100 picture
  // asks for columns 50 to 249 and rows 0 to 199, and clipping leaves columns 50 to 99 and rows 0
  // to 99, a 50 x 100 result.
  const QRect want = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(pixels_->image.rect());
  if (want.isEmpty()) return false;
  CxImage& target = dst ? *dst : *this;
  QImage cut = pixels_->image.copy(want);
  if (cut.isNull()) return false;
  target.pixels_->image = std::move(cut);
  target.type_ = type_;
  target.quality_ = quality_;
  return true;
}

bool CxImage::Resample2(LONG width, LONG height, DWORD interpolation, DWORD /*overflow*/, CxImage* dst) {
  if (!IsValid() || width <= 0 || height <= 0) return false;
  // Qt's smooth scaling weighs the neighbours and clamps at the edges: the edge pixels repeat.
  const Qt::TransformationMode mode =
      interpolation == kCxInterpolationNearest ? Qt::FastTransformation : Qt::SmoothTransformation;
  // The scaled image is a separate one, so `dst` may be null or this very picture. The aspect
  // ratio is not kept: the result has exactly the size asked for.
  QImage scaled = pixels_->image.scaled(width, height, Qt::IgnoreAspectRatio, mode);
  if (scaled.isNull()) return false;
  CxImage& target = dst ? *dst : *this;
  target.pixels_->image = std::move(scaled);
  target.type_ = type_;
  target.quality_ = quality_;
  return true;
}

DWORD CxImage::GetEffWidth() const { return IsValid() ? Stride(GetWidth()) : 0; }

std::vector<BYTE> CxImage::GetBits() const {
  if (!IsValid()) return {};
  const QImage rgb = pixels_->image.convertToFormat(QImage::Format_RGB888);
  const DWORD w = GetWidth(), h = GetHeight(), stride = Stride(w);
  // Starting from zeros also fills the padding: at a width of 5 each row has 15 colour bytes and
  // one zero byte.
  std::vector<BYTE> bits(static_cast<std::size_t>(stride) * h, 0);
  for (DWORD y = 0; y < h; ++y) {
    const BYTE* src = rgb.constScanLine(static_cast<int>(h - 1 - y));
    BYTE* row = bits.data() + static_cast<std::size_t>(y) * stride;
    for (DWORD x = 0; x < w; ++x) {
      // Format_RGB888 stores red first, so bytes 0 and 2 of a pixel change places while green
      // stays.
      row[x * 3 + 0] = src[x * 3 + 2];
      row[x * 3 + 1] = src[x * 3 + 1];
      row[x * 3 + 2] = src[x * 3 + 0];
    }
  }
  return bits;
}

bool CxImage::SetBits(DWORD width, DWORD height, const std::vector<BYTE>& bits) {
  if (!width || !height) return false;
  const DWORD stride = Stride(width);
  // Padding counts towards the needed size, in the last row too: 5 x 2 pixels take 2 * 16 = 32
  // bytes. Extra bytes at the end are ignored.
  if (bits.size() < static_cast<std::size_t>(stride) * height) return false;
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
  if (image.isNull()) return false;
  for (DWORD y = 0; y < height; ++y) {
    // The mirror of GetBits: the top scan line comes from the last row of `bits`. The type and
    // quality are left as they were.
    const BYTE* row = bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
    BYTE* dst = image.scanLine(static_cast<int>(y));
    for (DWORD x = 0; x < width; ++x) {
      dst[x * 3 + 0] = row[x * 3 + 2];
      dst[x * 3 + 1] = row[x * 3 + 1];
      dst[x * 3 + 2] = row[x * 3 + 0];
    }
  }
  pixels_->image = std::move(image);
  return true;
}

DWORD CxImage::GetPixelColor(LONG x, LONG y) const {
  if (!IsValid() || !pixels_->image.valid(x, y)) return 0;
  return static_cast<DWORD>(pixels_->image.pixel(x, y));
}

DWORD CxImage::GetBpp() const {
  const QImage& image = pixels_->image;
  if (image.isNull()) return 0;
  // Alpha is asked about before depth, so a palette picture with see-through entries reports 32,
  // not 8. One-bit pictures report 8.
  if (image.hasAlphaChannel()) return 32;
  return image.depth() <= 8 ? 8 : 24;
}

bool CxImage::ConvertTo24Bpp() {
  QImage& image = pixels_->image;
  if (image.isNull()) return false;
  if (image.format() == QImage::Format_RGB888) return true;
  // A plain conversion would drop the alpha and show whatever colour lies under see-through
  // pixels, so these are painted onto white instead.
  if (image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = std::move(flat);
  } else {
    image = image.convertToFormat(QImage::Format_RGB888);
  }
  return !image.isNull();
}

bool CxImage::DrawShape(const CxShape& shape) {
  QImage& image = pixels_->image;
  if (image.isNull() || !CxShapeDrawable(shape)) return false;
  // Palette and grey pictures cannot be painted on in colour.
  if (image.depth() <= 8) image = image.convertToFormat(QImage::Format_RGB32);
  QPainter painter(&image);
  imaging::PaintShape(painter, shape);
  // The painter must finish before the image is used again; end() also gives false when painting
  // could not begin on this image.
  return painter.end();
}
