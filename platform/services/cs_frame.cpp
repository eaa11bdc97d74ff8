#include "platform/services/cs_frame.h"

namespace cs {
namespace {

void PutBig(std::vector<std::uint8_t>* out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t GetBig(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

bool KnownKind(std::uint8_t k) {
  return k >= static_cast<std::uint8_t>(FrameKind::kRequest) && k <= static_cast<std::uint8_t>(FrameKind::kExpired);
}

}  // namespace

std::uint32_t HeadSize(FrameKind kind) {
  return kind == FrameKind::kTimedRequest ? kFrameHeadSize + kDeadlineSize : kFrameHeadSize;
}

bool AppendFrame(const Frame& frame, std::vector<std::uint8_t>* out) {
  const std::uint32_t head = HeadSize(frame.kind);
  if (frame.body.size() > kMaxFrameLength - head) return false;
  out->reserve(out->size() + kFrameLengthSize + head + frame.body.size());
  PutBig(out, head + frame.body.size(), 4);
  PutBig(out, static_cast<std::uint8_t>(frame.kind), 1);
  PutBig(out, frame.command, 2);
  PutBig(out, frame.sequence, 4);
  PutBig(out, frame.uin, 4);
  if (frame.kind == FrameKind::kTimedRequest) PutBig(out, frame.deadline_ms, 8);
  out->insert(out->end(), frame.body.begin(), frame.body.end());
  return true;
}

std::vector<std::uint8_t> EncodeFrame(const Frame& frame) {
  std::vector<std::uint8_t> out;
  AppendFrame(frame, &out);
  return out;
}

void FrameReader::Feed(const std::uint8_t* data, std::size_t size) {
  if (garbled_ || size == 0) return;
  // Drop what was consumed, so the buffer holds at most one partial frame and the new bytes.
  if (start_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + size);
}

FrameReader::Result FrameReader::Next(Frame* out) {
  if (garbled_) return Result::kGarbled;
  const std::size_t avail = buffer_.size() - start_;
  if (avail < kFrameLengthSize) return Result::kNeedMore;
  const std::uint8_t* p = buffer_.data() + start_;
  const auto length = static_cast<std::uint32_t>(GetBig(p, 4));
  if (length < kFrameHeadSize || length > kMaxFrameLength) {
    garbled_ = true;
    return Result::kGarbled;
  }
  // The kind is known before the whole frame arrives, so a bad one fails early.
  if (avail > kFrameLengthSize && !KnownKind(p[kFrameLengthSize])) {
    garbled_ = true;
    return Result::kGarbled;
  }
  // A timed request's deadline is part of its head.
  if (avail > kFrameLengthSize && length < HeadSize(static_cast<FrameKind>(p[kFrameLengthSize]))) {
    garbled_ = true;
    return Result::kGarbled;
  }
  if (avail < kFrameLengthSize + length) return Result::kNeedMore;
  const std::uint8_t* h = p + kFrameLengthSize;
  out->kind = static_cast<FrameKind>(h[0]);
  out->command = static_cast<std::uint16_t>(GetBig(h + 1, 2));
  out->sequence = static_cast<std::uint32_t>(GetBig(h + 3, 4));
  out->uin = static_cast<std::uint32_t>(GetBig(h + 7, 4));
  out->deadline_ms = out->kind == FrameKind::kTimedRequest ? GetBig(h + kFrameHeadSize, 8) : 0;
  out->body.assign(h + HeadSize(out->kind), h + length);
  start_ += kFrameLengthSize + length;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return Result::kFrame;
}

void FrameReader::Reset() {
  buffer_.clear();
  start_ = 0;
  garbled_ = false;
}

}  // namespace cs
