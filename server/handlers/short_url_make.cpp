// Making a short link (0x167/2) for a long address.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/short_links.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

namespace server {

namespace {

// Takes a long address and answers with the suffix of its short link, which ShortLinkSuffix finds
// or creates.
constexpr uint8_t kMakeSubCommand = 2;
constexpr uint8_t kErrorMalformed = 2;

void HandleMake(RequestContext& request, ByteWriter& reply) {
  uint8_t sub_command = 0, from_flag = 0;
  QString url;
  ByteReader& in = request.body;
  in.ReadU8(sub_command);
  in.ReadU8(from_flag);
  in.ReadString16(url);
  // The sub-command is echoed ahead of the result in each reply, refusals included.
  reply.WriteU8(sub_command);
  auto refuse = [&](uint8_t result, uint8_t code, const QString& text) {
    reply.WriteU8(result);
    reply.WriteU8(code);
    reply.WriteString8(text);
  };
  // The length has to be tested here, because ShortLinkSuffix stores an address without looking at
  // its size.
  if (in.failed() || !in.AtEnd() || url.trimmed().isEmpty() || url.size() > kMaxLongUrlLength) {
    refuse(kResultRefused, kErrorMalformed, QStringLiteral("unreadable request"));
    return;
  }
  const std::optional<QString> suffix = ShortLinkSuffix(request.db, url);
  // No suffix means the new row could not be stored, so this is a store failure and not a refusal.
  if (!suffix) {
    refuse(kResultStoreFailed, 0, QStringLiteral("cannot store the link"));
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteString8(*suffix);
  reply.WriteString8(QString());
}

const PlainCommandRegistrar kMake(kShortUrlCommand, kMakeSubCommand, HandleMake);

}  // namespace

}  // namespace server
