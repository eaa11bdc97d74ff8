#include "server/handlers/unread_counts.h"

#include <QRegularExpression>

#include <map>
#include <set>
#include <vector>

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/reminders.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/command_server.h"

namespace server {
namespace {

constexpr uint16_t kKindOwnSent = 2;
constexpr uint16_t kKindHome = 5;
constexpr uint16_t kKindMentions = 6;
// Mentions in messages that have words of their own besides the names, for hosts that show only those.
constexpr uint16_t kKindMentionsWithWords = 14;
constexpr uint16_t kKindPrivate = 7;
constexpr uint16_t kHomeListSub = 0xf107;
constexpr uint16_t kPrivateListSub = 0x22b;
constexpr uint16_t kCountsSub = 0x0011;
constexpr uint16_t kCountsReadSub = 0x0013;
constexpr int64_t kPrivateType = 3;
const std::set<uint16_t> kPublishSubs = {0xf7a0, 0x229, 0x10c4, 0x13d};

const SchemaRegistrar kSchema("unread counts", R"sql(
  CREATE TABLE IF NOT EXISTS unread_counts (
    uin INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    count INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (uin, kind));
)sql");

void Add(Database& db, uint32_t uin, uint16_t kind) {
  Statement add = db.Prepare(
      "INSERT INTO unread_counts (uin, kind, count) VALUES (?1, ?2, 1) "
      "ON CONFLICT (uin, kind) DO UPDATE SET count = count + 1");
  add.Bind(1, uin).Bind(2, kind);
  add.Run();
}

// True when something was waiting.
bool Reset(Database& db, uint32_t uin, uint16_t kind) {
  Statement waiting = db.Prepare("SELECT count FROM unread_counts WHERE uin = ?1 AND kind = ?2");
  waiting.Bind(1, uin).Bind(2, kind);
  if (!waiting.Step() || waiting.ColumnInt(0) == 0) return false;
  Statement reset = db.Prepare("UPDATE unread_counts SET count = 0 WHERE uin = ?1 AND kind = ?2");
  reset.Bind(1, uin).Bind(2, kind);
  return reset.Run();
}

// The counts of `kinds` that `uin` has now: a push tells only what changed, as a host takes each count it hears for
// news (its tip of new private messages shows again at every count of them).
QByteArray CountsOf(Database& db, uint32_t uin, const std::set<uint16_t>& kinds) {
  Statement rows = db.Prepare("SELECT kind, count FROM unread_counts WHERE uin = ?1 ORDER BY kind");
  rows.Bind(1, uin);
  std::vector<std::pair<uint16_t, uint32_t>> counts;
  while (rows.Step()) {
    const auto kind = static_cast<uint16_t>(rows.ColumnInt(0));
    if (kinds.contains(kind)) counts.emplace_back(kind, static_cast<uint32_t>(rows.ColumnInt(1)));
  }
  ByteWriter body;
  body.WriteU16(static_cast<uint16_t>(counts.size()));
  for (auto [kind, count] : counts) {
    body.WriteU16(kind);
    body.WriteU32(count);
  }
  return body.bytes();
}

// The counts of `kinds`, all back at 0.
QByteArray ZeroCounts(const std::vector<uint16_t>& kinds) {
  ByteWriter body;
  body.WriteU16(static_cast<uint16_t>(kinds.size()));
  for (uint16_t kind : kinds) {
    body.WriteU16(kind);
    body.WriteU32(0);
  }
  return body.bytes();
}

// The kinds that a read report set back to 0, by account: its handler notes them and the request observer tells
// the account's hosts, one right after the other for the same request.
std::map<uint32_t, std::vector<uint16_t>>& JustRead() {
  static std::map<uint32_t, std::vector<uint16_t>> read;
  return read;
}

// Counts each new message of a user once: a refused publish leaves the newest message as it was.
class Counter {
 public:
  Counter(CommandServer& commands, Database& db) : commands_(commands), db_(db) {}

  void OnRequest(uint16_t command, std::optional<uint16_t> sub, uint32_t uin) {
    if (!sub || uin == 0) return;
    // The user saw what some counts counted: the account's hosts hear that those are back at 0.
    if (command == kHostUserCommand && *sub == kCountsReadSub) {
      if (auto read = JustRead().extract(uin); read && !read.mapped().empty())
        commands_.Push(uin, kPushUnreadCounts, ZeroCounts(read.mapped()));
    }
    if (command != kMicroblogCommand) return;
    // A read list is told to the user's hosts, so that their marks of it go out.
    std::vector<uint16_t> read;
    const auto reset = [&](uint16_t kind) {
      if (Reset(db_, uin, kind)) read.push_back(kind);
    };
    if (*sub == kHomeListSub) {
      reset(kKindHome);
      reset(kKindOwnSent);
    }
    // Mentions are not read by being fetched: the @me list loads while the page waits hidden. They wait until the
    // host reports them read (kCountsReadSub).
    if (*sub == kPrivateListSub) reset(kKindPrivate);
    if (!read.empty()) commands_.Push(uin, kPushUnreadCounts, ZeroCounts(read));
    if (kPublishSubs.count(*sub)) OnPublished(uin);
  }

 private:
  void OnPublished(uint32_t sender) {
    Statement newest =
        db_.Prepare("SELECT id, type, receiver_uin, text FROM messages WHERE sender_uin = ?1 ORDER BY id DESC LIMIT 1");
    newest.Bind(1, sender);
    if (!newest.Step()) return;
    const int64_t id = newest.ColumnInt(0);
    int64_t& counted = counted_[sender];
    if (id <= counted) return;
    counted = id;
    // A private message waits for its receiver alone.
    if (newest.ColumnInt(1) == kPrivateType) {
      const auto receiver = static_cast<uint32_t>(newest.ColumnInt(2));
      Add(db_, receiver, kKindPrivate);
      commands_.Push(receiver, kPushUnreadCounts, CountsOf(db_, receiver, {kKindPrivate}));
      return;
    }
    // The sender's own home timeline holds the message too: the sender's hosts hear of it as the user's own.
    std::map<uint32_t, std::set<uint16_t>> told;
    const auto add = [&](uint32_t uin, uint16_t kind) {
      Add(db_, uin, kind);
      told[uin].insert(kind);
    };
    add(sender, kKindOwnSent);
    Statement fans = db_.Prepare("SELECT uin FROM follows WHERE idol_uin = ?1");
    fans.Bind(1, sender);
    while (fans.Step()) {
      const auto fan = static_cast<uint32_t>(fans.ColumnInt(0));
      add(fan, kKindHome);
    }
    static const QRegularExpression kNames(QStringLiteral("@[A-Za-z0-9_\\-]+"));
    const bool has_words = !newest.ColumnText(3).remove(kNames).trimmed().isEmpty();
    Statement mentioned = db_.Prepare("SELECT uin FROM mentions WHERE message_id = ?1");
    mentioned.Bind(1, id);
    std::set<uint32_t> mentions;
    while (mentioned.Step()) {
      const auto uin = static_cast<uint32_t>(mentioned.ColumnInt(0));
      add(uin, kKindMentions);
      if (has_words) add(uin, kKindMentionsWithWords);
      if (uin != sender) mentions.insert(uin);
    }
    for (const auto& [uin, kinds] : told) commands_.Push(uin, kPushUnreadCounts, CountsOf(db_, uin, kinds));
    const QByteArray followed = ReminderOf(db_, id, QString::fromUtf16(kFollowedTitle));
    if (followed.isEmpty()) return;
    const QByteArray mention = ReminderOf(db_, id, QString());
    Statement followers = db_.Prepare("SELECT uin FROM follows WHERE idol_uin = ?1");
    followers.Bind(1, sender);
    while (followers.Step()) {
      const auto fan = static_cast<uint32_t>(followers.ColumnInt(0));
      if (!mentions.contains(fan)) commands_.Push(fan, kPushReminders, followed);
    }
    for (uint32_t uin : mentions) commands_.Push(uin, kPushReminders, mention);
  }

  CommandServer& commands_;
  Database& db_;
  std::map<uint32_t, int64_t> counted_;
};

// u16 count, u16 kinds; the reply gives u16 kind and u32 count for each, 0 for a kind nothing waits for.
void HandleCounts(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint16_t n = 0;
  std::vector<uint16_t> kinds;
  if (in.ReadU16(n) && n <= in.remaining() / 2) {
    kinds.resize(n);
    for (uint16_t& kind : kinds) in.ReadU16(kind);
  }
  if (in.failed() || !in.AtEnd() || kinds.size() != n) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  Statement rows = request.db.Prepare("SELECT count FROM unread_counts WHERE uin = ?1 AND kind = ?2");
  reply.WriteU8(kResultOk);
  reply.WriteU16(n);
  for (uint16_t kind : kinds) {
    rows.Bind(1, request.uin).Bind(2, kind);
    reply.WriteU16(kind);
    reply.WriteU32(rows.Step() ? static_cast<uint32_t>(rows.ColumnInt(0)) : 0);
    rows.Reset();
  }
}

// u16 count, u16 kinds: the kinds the user has seen go back to 0. The reply is the result alone.
void HandleCountsRead(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint16_t n = 0;
  std::vector<uint16_t> kinds;
  if (in.ReadU16(n) && n <= in.remaining() / 2) {
    kinds.resize(n);
    for (uint16_t& kind : kinds) in.ReadU16(kind);
  }
  if (in.failed() || !in.AtEnd() || kinds.size() != n) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  std::vector<uint16_t>& read = JustRead()[request.uin];
  read.clear();
  for (uint16_t kind : kinds) {
    if (Reset(request.db, request.uin, kind)) read.push_back(kind);
  }
  reply.WriteU8(kResultOk);
}

const HandlerRegistrar kCounts(kHostUserCommand, kCountsSub, HandleCounts);
const HandlerRegistrar kCountsRead(kHostUserCommand, kCountsReadSub, HandleCountsRead);

}  // namespace

void InstallUnreadCountPushes(CommandServer& commands, Database& db) {
  auto counter = std::make_shared<Counter>(commands, db);
  commands.SetRequestObserver([counter](uint16_t command, std::optional<uint16_t> sub, uint32_t uin) {
    counter->OnRequest(command, sub, uin);
  });
}

}  // namespace server
