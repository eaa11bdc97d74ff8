#pragma once
// Publishing, shared by the whole-message and the fragmented forms: the message part of a publish body is a
// sequence number, a TLV count and the TLVs.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

namespace server {

class ByteReader;
struct RequestContext;

struct Verdict {
  // kResultOk, kResultRefused, kResultStoreFailed, kResultMalformed, or 11 when what it answers was deleted
  uint8_t result = 0;
  uint32_t seq = 0;
  uint64_t id = 0;  // the new message
  uint32_t time = 0;
  QString why;  // for a refusal
};

/// Reads the message part to its end and publishes it for the asker. `private_form`: whether the request came by the
/// private-message command, which alone carries private messages; none for a form that carries both.
Verdict PublishMessage(RequestContext& request, ByteReader& message, std::optional<bool> private_form);

/// 0 when the asker need not verify or sent the right answer (which is then used up); else the result to answer
/// with, and the challenge to send.
uint8_t CheckVerification(RequestContext& request, bool verified, const QByteArray& answer, QByteArray& challenge);

}  // namespace server
