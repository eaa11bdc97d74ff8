#include "server/handlers/search_reply.h"

#include "server/transport/byte_writer.h"

namespace server {

namespace {

constexpr uint8_t kMorePages = 1;
constexpr uint8_t kLastPage = 2;
constexpr uint16_t kExtParticiple = 1;
// The searches do not page by position: every reply starts again from the first.
const QString kNoPosition = QStringLiteral("0");

void WritePageHead(ByteWriter& reply, int64_t total, uint32_t page, uint32_t per_page, std::size_t count) {
  reply.WriteU32(static_cast<uint32_t>(total));
  reply.WriteString8(kNoPosition);
  reply.WriteU32(page);
  reply.WriteU8(int64_t{per_page} * page >= total ? kLastPage : kMorePages);
  reply.WriteZeros(kSearchReplyReserveBytes);
  reply.WriteU16(static_cast<uint16_t>(count));
}

}  // namespace

void WriteResultPage(ByteWriter& reply, int64_t total, uint32_t page, uint32_t per_page,
                     const std::vector<uint32_t>& uins) {
  WritePageHead(reply, total, page, per_page, uins.size());
  for (uint32_t uin : uins) reply.WriteU32(uin);
}

void WriteResultPage(ByteWriter& reply, int64_t total, uint32_t page, uint32_t per_page,
                     const std::vector<uint64_t>& ids) {
  WritePageHead(reply, total, page, per_page, ids.size());
  for (uint64_t id : ids) reply.WriteU64(id);
}

void WriteParticiple(ByteWriter& reply, const QString& words) {
  if (words.isEmpty()) {
    reply.WriteU16(0);
    return;
  }
  reply.WriteU16(1);
  reply.WriteU16(kExtParticiple);
  reply.WriteString16(words);
}

void WritePrompts(ByteWriter& reply, const std::vector<QString>& prompts) {
  reply.WriteString8(kNoPosition);
  reply.WriteZeros(kSearchReplyReserveBytes);
  reply.WriteU16(static_cast<uint16_t>(prompts.size()));
  for (const QString& p : prompts) reply.WriteString8(p);
}

}  // namespace server
