/*
 * Fills the store with hikers, topics and lighthouse messages to search for, and gives some of the
 * messages a video. SeedDemoSearch runs the fixed SQL of kSeed first, since the videos are
 * attached to messages which that SQL inserts. A loop then stores each VideoItem and sets the
 * video bit on its message. Everything shares one transaction, and inserts pass over rows that
 * conflict with existing ones.
 */
#include "server/demo/demo_search.h"

#include "server/store/database.h"
#include "server/transport/byte_writer.h"

namespace server {

namespace {

constexpr uint16_t kVideoTlv = 20007;
constexpr int kContentVideo = 0x08;
// The SQL above the loop's work spells the same ids as 7000100000 + i, so both have to change
// together.
constexpr int64_t kFirstMessageId = 7'000'100'001;

// Fixed rows only; nothing here comes from outside. Every third hiker is a woman, a few carry a mark (famous 0x1,
// star 0x1000, member 0x8000), and the first ten live in one city.
constexpr const char* kSeed[] = {
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 31) "
    "INSERT OR IGNORE INTO accounts (uin, account_id, nick) "
    "SELECT 61000 + i, printf('trail_hiker_%02d', i), printf('Trail Hiker %d', i) FROM n",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 31) "
    "INSERT OR IGNORE INTO profiles (uin, gender, country, province, city, birth_year, flag1) "
    "SELECT 61000 + i, CASE WHEN i % 3 = 0 THEN 2 ELSE 1 END, 17230, 13364, CASE WHEN i <= 10 THEN 51 ELSE 0 END, "
    "1970 + i, CASE i WHEN 2 THEN 1 WHEN 3 THEN 4096 WHEN 4 THEN 32768 WHEN 5 THEN 32769 ELSE 0 END FROM n",
    "INSERT OR IGNORE INTO tags (id, text, creator, created, refs) VALUES (31, 'hiking', 61001, 1700000000, 31)",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 31) "
    "INSERT OR IGNORE INTO user_tags (uin, tag_id, added, seq) SELECT 61000 + i, 31, 1700000000 + i, 1 FROM n",
    "INSERT OR IGNORE INTO user_search_tags (uin, tag) SELECT uin, 'hiking' FROM user_tags WHERE tag_id = 31",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
    "INSERT OR IGNORE INTO topics (id, text, followers) SELECT 910 + i, printf('garden week %d', i), 100 - i FROM n",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
    "INSERT OR IGNORE INTO messages (id, sender_uin, time, type, content_type, text) "
    "SELECT 7000100000 + i, 61000 + i, 1766000000 + i * 60, 1, 0, "
    "printf('The lighthouse at the bay, evening %d. #garden week %d#', i, i) FROM n",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
    "INSERT OR IGNORE INTO message_sources (message_id, client, describe) SELECT 7000100000 + i, 1, 'Skrib' FROM n",
};

// A video item as a publish stores it: a reserved number, then the small picture, the real and the player
// address, the title and the short address.
QByteArray VideoItem(int i) {
  // The small picture and the short address are written as empty strings rather than left out, so
  // that the fields after them keep their places.
  ByteWriter item;
  item.WriteU32(0);
  item.WriteString16(QString());
  item.WriteString16(QStringLiteral("https://video.example.org/lighthouse/%1.mp4").arg(i));
  item.WriteString16(QStringLiteral("https://video.example.org/play/lighthouse-%1").arg(i));
  item.WriteString16(QStringLiteral("The lighthouse, evening %1").arg(i));
  item.WriteString16(QString());
  return item.bytes();
}

}  // namespace

bool SeedDemoSearch(Database& db) {
  Transaction transaction(db);
  // Order matters: user_search_tags is filled from user_tags, which has to hold the hikers' rows
  // by then. Message i comes from hiker 61000 + i and names the topic "garden week i" in its text.
  for (const char* sql : kSeed) {
    if (!db.Exec(sql)) return false;
  }
  Statement attach =
      db.Prepare("INSERT OR IGNORE INTO message_media (message_id, kind, position, item) VALUES (?1, ?2, 0, ?3)");
  // OR keeps the other kinds of content and makes a second run harmless: 0 becomes 0x08 and then
  // stays so.
  Statement mark = db.Prepare("UPDATE messages SET content_type = content_type | ?2 WHERE id = ?1");
  for (int i = 1; i <= kDemoLighthouseVideos; ++i) {
    // Every fifth message gets a video: i = 1 to 4 gives the ids ending in 001, 006, 011 and 016,
    // all within the twenty inserted.
    const int64_t id = kFirstMessageId + (i - 1) * 5;
    attach.Bind(1, id).Bind(2, int64_t{kVideoTlv}).Bind(3, VideoItem(i));
    mark.Bind(1, id).Bind(2, int64_t{kContentVideo});
    if (!attach.Run() || !mark.Run()) return false;
    // Both statements are used again in the next round, so they are reset before new values are
    // bound.
    attach.Reset();
    mark.Reset();
  }
  return transaction.Commit();
}

}  // namespace server
