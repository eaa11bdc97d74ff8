/*
 * Appends every field to one buffer in call order; the integer writers share one byte loop, and
 * text is measured before anything is appended.
 */
#include "server/transport/byte_writer.h"

#include <limits>

namespace server {

void ByteWriter::WriteBigEndian(uint64_t value, int width) {
  // The shift is signed so that it can pass zero and end the loop: 0x1234 at width 2 appends 0x12
  // at shift 8, then 0x34 at 0.
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) bytes_.append(static_cast<char>((value >> shift) & 0xFF));
}

void ByteWriter::WriteU8(uint8_t value) { WriteBigEndian(value, 1); }
void ByteWriter::WriteU16(uint16_t value) { WriteBigEndian(value, 2); }
void ByteWriter::WriteU32(uint32_t value) { WriteBigEndian(value, 4); }
void ByteWriter::WriteU64(uint64_t value) { WriteBigEndian(value, 8); }
void ByteWriter::WriteBytes(QByteArrayView bytes) { bytes_.append(bytes); }
void ByteWriter::WriteZeros(qsizetype count) { bytes_.append(count, '\0'); }

bool ByteWriter::WriteString8(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // Counts encoded bytes, not characters: 128 two-byte letters make 256 and are refused, where the
  // cast below would wrap to 0.
  if (utf8.size() > std::numeric_limits<uint8_t>::max()) return false;
  WriteU8(static_cast<uint8_t>(utf8.size()));
  WriteBytes(utf8);
  return true;
}

bool ByteWriter::WriteString16(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (utf8.size() > std::numeric_limits<uint16_t>::max()) return false;
  WriteU16(static_cast<uint16_t>(utf8.size()));
  WriteBytes(utf8);
  return true;
}

}  // namespace server
