#pragma once
// The outer framing of the command channel, shared by host and server.
//
//   u32 length   bytes that follow (kFrameHeadSize .. kMaxFrameLength)
//   u8  kind     request, reply, push or control
//   u16 command
//   u32 sequence the request's, echoed by its reply; pushes carry 0
//   u32 uin      the account
//   u64 deadline timed requests only: milliseconds since 1970-01-01 UTC
//   ...          body
//
// Everything is big-endian. A frame whose length is out of range, or whose kind
// is unknown, is garbled: the reader stops and the connection is dropped.
//
// A timed request is a request that the server drops unhandled once its deadline
// has passed, answering it with an expired frame (head only) in place of a reply.
// A client sends timed requests only to a server that said at the sign-in that it
// takes them; a plain request is served whenever it comes, as it always was.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/corekit/export.h"

namespace cs {

enum class FrameKind : std::uint8_t {
  kRequest = 1,
  kReply = 2,
  kPush = 3,
  kControl = 4,
  kTimedRequest = 5,
  kExpired = 6,
};

/// Bytes after the length word that every frame carries before its body.
inline constexpr std::uint32_t kFrameHeadSize = 11;
/// The largest length word a reader accepts.
inline constexpr std::uint32_t kMaxFrameLength = 1048576;
/// The deadline that a timed request carries after the common head.
inline constexpr std::uint32_t kDeadlineSize = 8;
/// The largest body that fits in a frame.
inline constexpr std::uint32_t kMaxFrameBody = kMaxFrameLength - kFrameHeadSize;
/// The largest body that fits in a timed request.
inline constexpr std::uint32_t kMaxTimedBody = kMaxFrameBody - kDeadlineSize;
/// Size of the length word.
inline constexpr std::uint32_t kFrameLengthSize = 4;

/// The command of the big-data path. Its request body is
///   u16 service type, u32 inner command, u16 key length, the login key,
///   then the sub-command packet to the end of the body;
/// its reply body is the reply's sub-command packet, whole.
inline constexpr std::uint16_t kBigDataCmdNo = 0x06FF;
/// Bytes of a big-data request body before the login key.
inline constexpr std::uint32_t kBigDataHeadSize = 8;

struct Frame {
  FrameKind kind = FrameKind::kRequest;
  std::uint16_t command = 0;
  std::uint32_t sequence = 0;
  std::uint32_t uin = 0;
  std::vector<std::uint8_t> body;
  /// Timed requests only; written and read for no other kind.
  std::uint64_t deadline_ms = 0;

  friend bool operator==(const Frame&, const Frame&) = default;
};

/// Bytes after the length word before the body of a frame of `kind`.
std::uint32_t HeadSize(FrameKind kind);
/// Whether `kind` is a request, timed or not.
inline bool IsRequest(FrameKind kind) { return kind == FrameKind::kRequest || kind == FrameKind::kTimedRequest; }

/// Appends the encoded frame to `out`; false (and `out` untouched) when the body is too large.
COREKIT_EXPORT bool AppendFrame(const Frame& frame, std::vector<std::uint8_t>* out);
/// The encoded frame; empty when the body is too large.
COREKIT_EXPORT std::vector<std::uint8_t> EncodeFrame(const Frame& frame);

/// Cuts a byte stream into frames. Feed bytes as they arrive, then take frames
/// until Next says kNeedMore. Once garbled, it stays garbled.
class COREKIT_EXPORT FrameReader {
 public:
  enum class Result { kFrame, kNeedMore, kGarbled };

  void Feed(const std::uint8_t* data, std::size_t size);
  void Feed(const std::vector<std::uint8_t>& bytes) { Feed(bytes.data(), bytes.size()); }
  /// kFrame fills `*out` with the next whole frame.
  Result Next(Frame* out);

  bool garbled() const { return garbled_; }
  /// Bytes held that do not yet make a whole frame.
  std::size_t pending() const { return buffer_.size() - start_; }
  /// Forgets everything, e.g. for a new connection.
  void Reset();

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;  // first byte not yet consumed
  bool garbled_ = false;
};

}  // namespace cs
