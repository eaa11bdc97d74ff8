#pragma once
// The outer frame shared with the host: u32 length of what follows, u8 kind, u16 command, u32 sequence, u32 uin,
// then the body; all big-endian.

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace server {

enum class FrameKind : uint8_t { kRequest = 1, kReply = 2, kPush = 3, kControl = 4 };

inline constexpr uint32_t kFrameHeadBytes = 11;  // kind, command, sequence and uin
inline constexpr uint32_t kMaxFrameLength = 1048576;

struct Frame {
  FrameKind kind = FrameKind::kRequest;
  uint16_t command = 0;
  uint32_t sequence = 0;
  uint32_t uin = 0;
  QByteArray body;
};

QByteArray EncodeFrame(const Frame& frame);

/// Cuts frames out of a byte stream. Once it has seen a length outside the allowed range or an unknown kind the
/// stream is garbled for good: the connection that fed it is to be dropped.
class FrameSplitter {
 public:
  enum class Status { kNeedMore, kFrame, kGarbled };

  void Append(QByteArrayView bytes) { pending_.append(bytes); }
  Status Next(Frame& out);

 private:
  QByteArray pending_;
  bool garbled_ = false;
};

}  // namespace server
