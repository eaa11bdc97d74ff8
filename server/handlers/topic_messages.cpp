// The messages that carry a topic, newest first, a page of ids at a time. The topic is given by its text (a text not
// seen before becomes a topic) or its id; a message carries it when its text holds it between two '#'. The page
// position handed back is the last id sent.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <vector>

namespace server {

namespace {

constexpr uint16_t kTopicMessagesSub = 0xf741;
constexpr uint8_t kByText = 1;
constexpr uint8_t kById = 2;
constexpr uint8_t kNextPage = 1;
constexpr uint8_t kFirstPage = 4;
constexpr uint16_t kMostIds = 100;
constexpr int kPositionBytes = 8;

void Refuse(ByteWriter& reply, uint8_t finger, uint64_t topic, uint8_t page_flag, const QString& prompt) {
  reply.WriteU8(kResultRefused);
  reply.WriteU8(1);  // no further page
  reply.WriteU8(finger);
  reply.WriteU64(topic);
  reply.WriteU8(page_flag);
  reply.WriteU8(0);
  reply.WriteString8(prompt);
}

void HandleTopicMessages(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint8_t finger = 0, sub_type = 0, page_flag = 0, position_bytes = 0;
  QString text;
  uint64_t topic = 0;
  QByteArray position;
  uint16_t wanted = 0;
  in.ReadU8(finger);
  in.ReadU8(sub_type);
  in.ReadString16(text);
  in.ReadU64(topic);
  in.ReadU8(page_flag);
  in.ReadU8(position_bytes);
  in.ReadBytes(position_bytes, position);
  in.ReadU16(wanted);
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("topic messages: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  // A first page without a position, a next page with one, and the topic given one way only.
  const bool position_ok =
      page_flag == kFirstPage ? position.isEmpty() : page_flag == kNextPage && position.size() == kPositionBytes;
  const bool topic_ok =
      sub_type == kByText ? topic == 0 && !text.trimmed().isEmpty() : sub_type == kById && topic != 0 && text.isEmpty();
  if (!position_ok || !topic_ok || wanted == 0 || wanted > kMostIds) {
    Refuse(reply, finger, topic, page_flag, QStringLiteral("Give the topic one way and 1 to 100 ids a page."));
    return;
  }
  // A text not seen before becomes a topic, as in the look-up of ids by text.
  if (sub_type == kByText) {
    Statement add = request.db.Prepare("INSERT OR IGNORE INTO topics (text) VALUES (?1)");
    add.Bind(1, text);
    if (!add.Run()) {
      reply.WriteU8(kResultStoreFailed);
      return;
    }
  }
  Statement find = request.db.Prepare(sub_type == kByText ? "SELECT id, text FROM topics WHERE text = ?1"
                                                          : "SELECT id, text FROM topics WHERE id = ?1");
  if (sub_type == kByText) {
    find.Bind(1, text);
  } else {
    find.Bind(1, static_cast<int64_t>(topic));
  }
  if (!find.Step()) {
    Refuse(reply, finger, topic, page_flag, QStringLiteral("No such topic."));
    return;
  }
  topic = static_cast<uint64_t>(find.ColumnInt(0));
  const QString tag = QStringLiteral("#%1#").arg(find.ColumnText(1));
  uint64_t before = 0;
  for (char c : position) before = before << 8 | static_cast<uint8_t>(c);

  Statement total =
      request.db.Prepare("SELECT COUNT(*) FROM messages WHERE type NOT IN (3, 20) AND instr(text, ?1) > 0");
  total.Bind(1, tag);
  const int64_t all = total.Step() ? total.ColumnInt(0) : 0;
  Statement rows = request.db.Prepare(
      "SELECT id FROM messages WHERE type NOT IN (3, 20) AND instr(text, ?1) > 0 AND (?2 = 0 OR id < ?2) "
      "ORDER BY id DESC LIMIT ?3");
  rows.Bind(1, tag).Bind(2, static_cast<int64_t>(before)).Bind(3, int64_t{wanted} + 1);
  std::vector<uint64_t> ids;
  while (rows.Step()) ids.push_back(static_cast<uint64_t>(rows.ColumnInt(0)));
  if (!total.ok() || !rows.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  const bool more = ids.size() > wanted;
  if (more) ids.pop_back();
  ByteWriter next;
  if (!ids.empty()) next.WriteU64(ids.back());
  reply.WriteU8(kResultOk);
  reply.WriteU8(more ? 0 : 1);
  reply.WriteU8(finger);
  reply.WriteU64(topic);
  reply.WriteU8(page_flag);
  reply.WriteU8(static_cast<uint8_t>(next.bytes().size()));
  reply.WriteBytes(next.bytes());
  reply.WriteU32(static_cast<uint32_t>(all));
  reply.WriteU16(static_cast<uint16_t>(ids.size()));
  for (uint64_t id : ids) reply.WriteU64(id);
}

const HandlerRegistrar kTopicMessages(kMicroblogCommand, kTopicMessagesSub, HandleTopicMessages);

}  // namespace

}  // namespace server
