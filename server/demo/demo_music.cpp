/*
 * Attaches two fixed pieces of music to demo messages, which are found by a part of their text
 * within the demo range of ids. SeedDemoMusic looks up the messages for each piece, packs the
 * piece with MusicItem, stores it and marks the message's content type. One transaction spans both
 * pieces, and messages that already hold music are left out, so a second run adds nothing to them.
 */
#include "server/demo/demo_music.h"

#include <QString>
#include <vector>

#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/byte_writer.h"

namespace server {

namespace {

constexpr uint16_t kMusicTlv = 20008;
constexpr int kContentMusic = 0x10;
// Source 1 is the music service's own; any other is a file elsewhere on the web.
constexpr uint32_t kServiceSource = 1;
constexpr uint32_t kWebSource = 2;

struct DemoPiece {
  const char16_t* text;  // a part of the message's text
  uint32_t id;
  uint32_t source;
  const char* path;
  const char16_t* name;
  const char16_t* singer;
  const char16_t* source_text;
};

const DemoPiece kPieces[] = {
    {u"Our choir sings in the old church", 5, kServiceSource, "/music/choir.wav", u"Evening Hymn", u"St. Anne Choir",
     u"Music service"},
    {u"Night shift done", 0, kWebSource, "/music/night.wav", u"Night Walk", u"", u"A home recording"},
};

// The fields go out without names, so the order of the writes is the layout. An empty singer is
// still written, to keep its place.
QByteArray MusicItem(const DemoPiece& piece) {
  ByteWriter item;
  item.WriteU32(piece.id);
  item.WriteU32(piece.source);
  item.WriteU32(0);
  item.WriteString16(QString::fromLatin1(piece.path));
  item.WriteString16(QString::fromStdU16String(piece.name));
  item.WriteString16(QString::fromStdU16String(piece.singer));
  item.WriteString16(QString::fromStdU16String(piece.source_text));
  item.WriteString16(QStringLiteral("http://t.example/m%1").arg(piece.id));
  return item.bytes();
}

}  // namespace

bool SeedDemoMusic(Database& db) {
  Transaction transaction(db);
  for (const DemoPiece& piece : kPieces) {
    // BETWEEN takes in both ends, hence the last id is first + count - 1. Only music counts as
    // already there: a message with media of another kind still gets its piece.
    Statement find = db.Prepare(
        "SELECT m.id FROM messages m WHERE m.id BETWEEN ?1 AND ?2 AND m.type = 1 AND instr(m.text, ?3) > 0 "
        "AND NOT EXISTS (SELECT 1 FROM message_media p WHERE p.message_id = m.id AND p.kind = ?4)");
    find.Bind(1, static_cast<int64_t>(kDemoFirstMessageId))
        .Bind(2, static_cast<int64_t>(kDemoFirstMessageId + kDemoMessageCount - 1))
        .Bind(3, QString::fromStdU16String(piece.text))
        .Bind(4, int64_t{kMusicTlv});
    // The ids are gathered before the first insert, because the query itself reads message_media.
    std::vector<int64_t> ids;
    while (find.Step()) ids.push_back(find.ColumnInt(0));
    if (!find.ok()) return false;
    for (int64_t id : ids) {
      Statement attach =
          db.Prepare("INSERT INTO message_media (message_id, kind, position, item) VALUES (?1, ?2, 0, ?3)");
      attach.Bind(1, id).Bind(2, int64_t{kMusicTlv}).Bind(3, MusicItem(piece));
      // The bit joins those already set: 0x04 becomes 0x14.
      Statement mark = db.Prepare("UPDATE messages SET content_type = content_type | ?2 WHERE id = ?1");
      mark.Bind(1, id).Bind(2, int64_t{kContentMusic});
      if (!attach.Run() || !mark.Run()) return false;
    }
  }
  return transaction.Commit();
}

}  // namespace server
