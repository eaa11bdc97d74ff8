#pragma once
// Big-endian writer for command bodies, the counterpart of ByteReader.

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "server/export.h"

namespace server {

class SERVER_EXPORT ByteWriter {
 public:
  void WriteU8(uint8_t value);
  void WriteU16(uint16_t value);
  void WriteU32(uint32_t value);
  void WriteU64(uint64_t value);
  void WriteBytes(QByteArrayView bytes);
  void WriteZeros(qsizetype count);
  /// UTF-8 text after a one- or two-byte length head. False, writing nothing, when the text does not fit the head.
  bool WriteString8(const QString& text);
  bool WriteString16(const QString& text);

  const QByteArray& bytes() const { return bytes_; }
  qsizetype size() const { return bytes_.size(); }

 private:
  void WriteBigEndian(uint64_t value, int width);

  QByteArray bytes_;
};

}  // namespace server
