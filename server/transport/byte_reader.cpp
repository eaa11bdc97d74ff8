/*
 * Walks a byte view with one position and one sticky failure flag. Each read goes through Take,
 * which alone checks the bounds and moves the position, and the typed reads build on it. Outputs
 * are written only on success, so a caller's defaults survive a short read.
 */
#include "server/transport/byte_reader.h"

#include <QStringDecoder>

namespace server {

bool ByteReader::Take(qsizetype count, const uint8_t*& at) {
  // Comparing with what remains, rather than adding `count` to the position, cannot overflow.
  if (failed_ || count < 0 || count > remaining()) {
    failed_ = true;
    return false;
  }
  at = reinterpret_cast<const uint8_t*>(bytes_.data()) + pos_;
  pos_ += count;
  return true;
}

uint64_t ByteReader::ReadBigEndian(int width, bool& ok) {
  const uint8_t* at = nullptr;
  ok = Take(width, at);
  uint64_t value = 0;
  // The first byte ends up highest: 0x12 then 0x34 gives 0x1234.
  for (int i = 0; ok && i < width; ++i) value = (value << 8) | at[i];
  return value;
}

bool ByteReader::ReadU8(uint8_t& out) {
  bool ok = false;
  const auto value = ReadBigEndian(1, ok);
  if (ok) out = static_cast<uint8_t>(value);
  return ok;
}

bool ByteReader::ReadU16(uint16_t& out) {
  bool ok = false;
  const auto value = ReadBigEndian(2, ok);
  if (ok) out = static_cast<uint16_t>(value);
  return ok;
}

bool ByteReader::ReadU32(uint32_t& out) {
  bool ok = false;
  const auto value = ReadBigEndian(4, ok);
  if (ok) out = static_cast<uint32_t>(value);
  return ok;
}

bool ByteReader::ReadU64(uint64_t& out) {
  bool ok = false;
  const auto value = ReadBigEndian(8, ok);
  if (ok) out = value;
  return ok;
}

bool ByteReader::ReadBytes(qsizetype count, QByteArray& out) {
  const uint8_t* at = nullptr;
  if (!Take(count, at)) return false;
  out = QByteArray(reinterpret_cast<const char*>(at), count);
  return true;
}

bool ByteReader::Skip(qsizetype count) {
  const uint8_t* at = nullptr;
  return Take(count, at);
}

bool DecodeUtf8(QByteArrayView bytes, QString& out) {
  // Stateless makes a sequence cut off at the end count as an error instead of being held for a
  // next call.
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decode(bytes);
  if (decode.hasError()) return false;
  out = std::move(text);
  return true;
}

bool ByteReader::ReadUtf8(qsizetype count, QString& out) {
  const uint8_t* at = nullptr;
  if (!Take(count, at)) return false;
  if (!DecodeUtf8(QByteArrayView(at, count), out)) {
    // The bytes are already consumed here, so the flag stops later reads from going on past bad
    // text.
    failed_ = true;
    return false;
  }
  return true;
}

bool ByteReader::ReadString8(QString& out) {
  uint8_t length = 0;
  // The length counts bytes, not characters; zero gives an empty string.
  return ReadU8(length) && ReadUtf8(length, out);
}

bool ByteReader::ReadString16(QString& out) {
  uint16_t length = 0;
  return ReadU16(length) && ReadUtf8(length, out);
}

QByteArray ByteReader::ReadRest() {
  QByteArray rest;
  // A failed reader gives an empty array, just as one at its end does; `failed()` tells them
  // apart.
  if (!failed_) ReadBytes(remaining(), rest);
  return rest;
}

QByteArrayView ByteReader::Peek(qsizetype count) const {
  // Asking for too much does not fail the reader. The view points into the caller's bytes.
  if (failed_ || count < 0 || count > remaining()) return {};
  return bytes_.sliced(pos_, count);
}

}  // namespace server
