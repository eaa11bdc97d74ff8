/*
 * Converts between the server's Frame, with its Qt body, and the cs::Frame that the shared codec
 * works on. For reading, Append feeds whatever bytes have come, and Next is then called until it
 * stops giving kFrame, since one Append may complete several frames or none.
 */
#include "server/transport/frame.h"

#include <QtDebug>

namespace server {

QByteArray EncodeFrame(const Frame& frame) {
  const auto* body = reinterpret_cast<const uint8_t*>(frame.body.constData());
  const cs::Frame shared{
      frame.kind,       frame.command, frame.sequence, frame.uin, std::vector<uint8_t>(body, body + frame.body.size()),
      frame.deadline_ms};
  std::vector<uint8_t> bytes;
  // An empty result means failure, so callers must check for it before sending.
  if (!cs::AppendFrame(shared, &bytes)) {
    qWarning("server: a body of %lld bytes does not fit in a frame", static_cast<long long>(frame.body.size()));
    return {};
  }
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

void FrameSplitter::Append(QByteArrayView bytes) {
  reader_.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size()));
}

FrameSplitter::Status FrameSplitter::Next(Frame& out) {
  switch (reader_.Next(&frame_)) {
    case cs::FrameReader::Result::kNeedMore:
      return Status::kNeedMore;
    case cs::FrameReader::Result::kGarbled:
      return Status::kGarbled;
    case cs::FrameReader::Result::kFrame:
      break;
  }
  // Reached only with a whole frame; on kNeedMore and kGarbled `out` is left as it was.
  out.kind = frame_.kind;
  out.command = frame_.command;
  out.sequence = frame_.sequence;
  out.uin = frame_.uin;
  out.deadline_ms = frame_.deadline_ms;
  out.body = QByteArray(reinterpret_cast<const char*>(frame_.body.data()), static_cast<qsizetype>(frame_.body.size()));
  return Status::kFrame;
}

}  // namespace server
