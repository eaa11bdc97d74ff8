#include "server/transport/frame.h"

#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

namespace server {

namespace {

constexpr qsizetype kLengthBytes = 4;

bool KnownKind(uint8_t kind) {
  return kind >= static_cast<uint8_t>(FrameKind::kRequest) && kind <= static_cast<uint8_t>(FrameKind::kControl);
}

}  // namespace

QByteArray EncodeFrame(const Frame& frame) {
  ByteWriter out;
  out.WriteU32(kFrameHeadBytes + static_cast<uint32_t>(frame.body.size()));
  out.WriteU8(static_cast<uint8_t>(frame.kind));
  out.WriteU16(frame.command);
  out.WriteU32(frame.sequence);
  out.WriteU32(frame.uin);
  out.WriteBytes(frame.body);
  return out.bytes();
}

FrameSplitter::Status FrameSplitter::Next(Frame& out) {
  if (garbled_) return Status::kGarbled;
  if (pending_.size() < kLengthBytes) return Status::kNeedMore;
  ByteReader head(pending_);
  uint32_t length = 0;
  head.ReadU32(length);
  if (length < kFrameHeadBytes || length > kMaxFrameLength) {
    garbled_ = true;
    pending_.clear();
    return Status::kGarbled;
  }
  if (pending_.size() < kLengthBytes + static_cast<qsizetype>(length)) return Status::kNeedMore;
  uint8_t kind = 0;
  head.ReadU8(kind);
  if (!KnownKind(kind)) {
    garbled_ = true;
    pending_.clear();
    return Status::kGarbled;
  }
  out.kind = static_cast<FrameKind>(kind);
  head.ReadU16(out.command);
  head.ReadU32(out.sequence);
  head.ReadU32(out.uin);
  out.body = pending_.mid(kLengthBytes + kFrameHeadBytes, length - kFrameHeadBytes);
  pending_.remove(0, kLengthBytes + length);
  return Status::kFrame;
}

}  // namespace server
