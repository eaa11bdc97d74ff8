#pragma once
// Bounded big-endian reader for command bodies. Every read checks the bytes left; the first short read marks the
// reader failed, and every later read fails too, so a handler may read a whole table and test once at the end.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

#include "server/export.h"

namespace server {

/// Decodes UTF-8 text; false (and `out` untouched) when the bytes are not UTF-8. Every text a request carries goes
/// through it: text that is not UTF-8 is refused, never stored with replacement characters.
SERVER_EXPORT bool DecodeUtf8(QByteArrayView bytes, QString& out);

class SERVER_EXPORT ByteReader {
 public:
  /// Reads `bytes` in place: they must outlive the reader.
  explicit ByteReader(QByteArrayView bytes) : bytes_(bytes) {}
  explicit ByteReader(QByteArray&&) = delete;

  bool ReadU8(uint8_t& out);
  bool ReadU16(uint16_t& out);
  bool ReadU32(uint32_t& out);
  bool ReadU64(uint64_t& out);
  bool ReadBytes(qsizetype count, QByteArray& out);
  bool Skip(qsizetype count);
  /// UTF-8 text after a length head of one or two bytes; text that is not UTF-8 fails the reader.
  bool ReadString8(QString& out);
  bool ReadString16(QString& out);
  /// Everything not read yet; leaves the reader at its end.
  QByteArray ReadRest();
  /// The next `count` bytes without reading them; empty when fewer are left.
  QByteArrayView Peek(qsizetype count) const;

  bool failed() const { return failed_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  qsizetype remaining() const { return bytes_.size() - pos_; }
  qsizetype position() const { return pos_; }

 private:
  bool Take(qsizetype count, const uint8_t*& at);
  bool ReadUtf8(qsizetype count, QString& out);
  uint64_t ReadBigEndian(int width, bool& ok);

  QByteArrayView bytes_;
  qsizetype pos_ = 0;
  bool failed_ = false;
};

}  // namespace server
