#include "platform/lw/skin/picture_format.h"

#include <QImageReader>
#include <string_view>

namespace lw::skin {

const char* FormatOf(const QByteArray& bytes) {
  static constexpr struct {
    std::string_view signature;
    const char* format;
  } kSignatures[] = {
      {"\x89PNG\r\n\x1a\n", "png"}, {"\xFF\xD8\xFF", "jpeg"}, {"GIF87a", "gif"}, {"GIF89a", "gif"}, {"BM", "bmp"},
  };
  for (const auto& s : kSignatures) {
    if (bytes.startsWith(QByteArrayView(s.signature.data(), static_cast<qsizetype>(s.signature.size()))))
      return s.format;
  }
  return nullptr;
}

QImage ReadAs(QIODevice* device, const char* format) {
  QImageReader reader(device, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace lw::skin
