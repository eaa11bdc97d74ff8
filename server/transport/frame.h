#pragma once
// The outer frame, shared with the host (platform/services/cs_frame.h), with the body as Qt bytes for the server.

#include "platform/services/cs_frame.h"

#include <QByteArray>

#include <cstdint>

#include "server/export.h"

namespace server {

using FrameKind = cs::FrameKind;

inline constexpr uint32_t kFrameHeadBytes = cs::kFrameHeadSize;
inline constexpr uint32_t kMaxFrameLength = cs::kMaxFrameLength;

struct Frame {
  FrameKind kind = FrameKind::kRequest;
  uint16_t command = 0;
  uint32_t sequence = 0;
  uint32_t uin = 0;
  QByteArray body;
  /// Timed requests only: milliseconds since 1970-01-01 UTC.
  uint64_t deadline_ms = 0;
};

/// Empty when the body does not fit in a frame.
SERVER_EXPORT QByteArray EncodeFrame(const Frame& frame);

/// Cuts frames out of a byte stream. Once it has met a length outside the allowed range or an unknown kind the
/// stream is garbled for good: the connection that fed it is to be dropped.
class SERVER_EXPORT FrameSplitter {
 public:
  enum class Status { kNeedMore, kFrame, kGarbled };

  void Append(QByteArrayView bytes);
  Status Next(Frame& out);
  /// Bytes held that do not make a whole frame yet.
  size_t pending() const { return reader_.pending(); }

 private:
  cs::FrameReader reader_;
  cs::Frame frame_;
};

}  // namespace server
