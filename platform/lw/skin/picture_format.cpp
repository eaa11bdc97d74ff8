#include "platform/lw/skin/picture_format.h"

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

}  // namespace lw::skin
