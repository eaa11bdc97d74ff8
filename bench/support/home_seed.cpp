/*
 * Fills a store with messages that the first account's timeline will show, their senders taken in
 * turn from the accounts it follows. Seeding builds the demo people first, empties the message
 * tables and writes one batch dated an hour back; later batches go through the same insert with a
 * newest time kept between calls. Each batch is one transaction, committed only after its last
 * insert.
 */
#include "bench/support/home_seed.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>

#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"

namespace bench {

namespace {

constexpr uint32_t kSelf = 10001;

// Short and long, plain and full of marks, English and Chinese: what a timeline holds.
constexpr const char16_t* kTexts[] = {
    u"Morning run along the river, 8 km done",
    u"今天的晚霞太美了 #晚霞# 大家快去窗边看看，整个天空都是粉色和金色的，拍了好多张照片，晚点发上来。",
    u"Reading a great book about the history of maps. Recommendations welcome! @marta_silva you would love the "
    u"chapter on coastlines drawn from memory by sailors who had never seen a printed chart.",
    u"新开的面馆味道不错 http://noodles.example.com/menu 推荐给大家",
    u"Anyone going to the #CityMarathon# this weekend? @tom_becker @nina_park",
    u"周末去爬山，天气刚刚好。",
    u"Found this guide on sourdough: http://bread.example.org/guide it explains the starter, the folds, the long "
    u"cold rise and why the crust cracks the way it does. Three loaves in and the fourth is in the oven now.",
    u"#读书会# 本周读《百年孤独》，欢迎加入 @lin_hui",
    u"The tram was late again but the sunrise made up for it",
    u"Our community garden has tomatoes at last #Gardening# @luo_qing the basil is doing well too",
};

uint32_t Now() { return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()); }

std::vector<std::pair<uint32_t, QString>> Idols(server::Database& db) {
  std::vector<std::pair<uint32_t, QString>> out;
  // The left join keeps a followed uin that has no account row, with an empty nick; the order
  // makes the turn of senders repeatable.
  server::Statement q = db.Prepare(
      "SELECT f.idol_uin, COALESCE(a.nick, '') FROM follows f LEFT JOIN accounts a ON a.uin = f.idol_uin "
      "WHERE f.uin = ?1 ORDER BY f.idol_uin");
  q.Bind(1, kSelf);
  while (q.Step()) out.emplace_back(static_cast<uint32_t>(q.ColumnInt(0)), q.ColumnText(1));
  return out;
}

bool Add(server::Database& db, int count, uint32_t newest, std::vector<SeededMessage>* out) {
  const auto idols = Idols(db);
  if (idols.empty()) return false;
  server::Transaction transaction(db);
  for (int i = 0; i < count; ++i) {
    // Senders and texts both restart at the first on each call: with 4 idols, message 5 comes from
    // idol 1 and carries text 5.
    const auto& [uin, nick] = idols[static_cast<std::size_t>(i) % idols.size()];
    const QString text = QString::fromUtf16(kTexts[static_cast<std::size_t>(i) % std::size(kTexts)]);
    server::NewMessage m;
    m.sender_uin = uin;
    m.time = newest - static_cast<uint32_t>(i) * 60;
    m.text = text;
    if (server::AddMessage(db, m) == 0) return false;
    if (out) out->push_back({uin, nick, text});
  }
  return transaction.Commit();
}

}  // namespace

std::vector<SeededMessage> SeedHomeTimeline(server::Database& db, int count) {
  std::vector<SeededMessage> out;
  if (!server::SeedDemoUsers(db) || !server::SeedDemoWorld(db)) return out;
  for (const char* sql : {"DELETE FROM message_media", "DELETE FROM message_sources", "DELETE FROM mentions",
                          "DELETE FROM praises", "DELETE FROM messages"}) {
    if (!db.Exec(sql)) return out;
  }
  // A failed batch may already have filled part of the result, and callers read an empty one as
  // failure.
  if (!Add(db, count, Now() - 3600, &out)) out.clear();
  return out;
}

bool AddHomeMessages(server::Database& db, int count) {
  static uint32_t newest = Now();
  // Moves on by the batch's whole span so that batches never overlap: 3 messages after time T get
  // T+180, T+120 and T+60.
  newest += static_cast<uint32_t>(count) * 60;
  return Add(db, count, newest, nullptr);
}

}  // namespace bench
