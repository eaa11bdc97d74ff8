#include "server/handlers/reminders.h"

#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_writer.h"

namespace server {

namespace {

constexpr uint16_t kReasonFollowedUser = 3;

}  // namespace

QByteArray ReminderOf(Database& db, int64_t message_id, const QString& title) {
  Statement msg = db.Prepare("SELECT sender_uin, time, type FROM messages WHERE id = ?1");
  msg.Bind(1, message_id);
  if (!msg.Step()) return {};
  const auto type = static_cast<uint8_t>(msg.ColumnInt(2));
  if (type != kMessageOriginal && type != kMessageRebroadcast && !IsComment(type)) return {};
  ByteWriter body;
  body.WriteU32(static_cast<uint32_t>(msg.ColumnInt(0)));
  body.WriteU16(1);
  body.WriteU64(static_cast<uint64_t>(message_id));
  body.WriteU32(static_cast<uint32_t>(msg.ColumnInt(1)));
  body.WriteU8(type);
  body.WriteU16(kReasonFollowedUser);
  body.WriteU8(0);  // button
  body.WriteU8(0);  // main type: the client's reason rule decides
  body.WriteU8(0);  // sub type
  body.WriteString16(title);
  return body.bytes();
}

}  // namespace server
