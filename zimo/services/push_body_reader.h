#pragma once
// Reads the big-endian numbers and UTF-8 texts of a push body from the front;
// every read is bounded by the body and fails, reading nothing, past its end.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace zimo {

class PushBodyReader {
 public:
  explicit PushBodyReader(const std::vector<std::uint8_t>& body) : body_(body) {}
  bool Read(std::size_t width, std::uint64_t* out) {
    if (body_.size() - at_ < width) return false;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v = (v << 8) | body_[at_++];
    *out = v;
    return true;
  }
  bool ReadText(std::size_t bytes, std::u16string* out) {
    if (body_.size() - at_ < bytes) return false;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(body_.data() + at_), static_cast<qsizetype>(bytes));
    at_ += bytes;
    *out = text.toStdU16String();
    return true;
  }
  /// A text behind its u16 byte count.
  bool ReadText16(std::u16string* out) {
    std::uint64_t bytes = 0;
    return Read(2, &bytes) && ReadText(bytes, out);
  }
  bool AtEnd() const { return at_ == body_.size(); }

 private:
  const std::vector<std::uint8_t>& body_;
  std::size_t at_ = 0;
};

}  // namespace zimo
