#include "server/demo/demo_channels.h"

#include <QDateTime>
#include <QString>
#include <vector>

#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"

namespace server {

namespace {

constexpr uint8_t kContentPictures = 0x04;
constexpr uint32_t kSpanSeconds = 6 * 24 * 3600;

struct DemoChannel {
  uint32_t id;
  const char16_t* account;
  const char16_t* nick;
  const char16_t* lines[4];
};

constexpr DemoChannel kChannels[] = {
    {47, u"news_desk", u"News Desk", {u"Morning briefing:", u"Just in:", u"Today in the city:", u"Headline:"}},
    {48, u"fun_times", u"Fun Times", {u"Tonight's premiere:", u"Behind the scenes:", u"On stage:", u"New single:"}},
    {49, u"daily_living", u"Daily Living", {u"Home tip:", u"Weekend idea:", u"Living well:", u"Small joys:"}},
    {19, u"star_signs", u"Star Signs", {u"Your week ahead:", u"Lucky day:", u"The moon says:", u"For Leo:"}},
    {43, u"beauty_notes", u"Beauty Notes", {u"Look of the day:", u"Skin care:", u"Style note:", u"Colour trend:"}},
    {40, u"just_funny", u"Just Funny", {u"Made me laugh:", u"Caught on camera:", u"Oops:", u"Friday smile:"}},
    {33, u"new_ideas", u"New Ideas", {u"Invention:", u"Startup story:", u"Lab notes:", u"Clever design:"}},
    {35, u"food_lovers", u"Food Lovers", {u"Recipe:", u"Street food:", u"Tasting menu:", u"Sweet tooth:"}},
};

constexpr const char16_t* kScenes[] = {
    u"a view worth sharing",  u"what we saw along the river", u"the light this evening", u"a quiet garden corner",
    u"colours of the season", u"a picture from the hills",    u"night over the roofs",   u"flowers by the road",
};

}  // namespace

bool SeedDemoChannels(Database& db) {
  Statement seeded = db.Prepare("SELECT 1 FROM messages WHERE channel <> 0 LIMIT 1");
  if (seeded.Step()) return true;
  // The pictures the world's messages carry, shown again by the channels.
  std::vector<int64_t> pictured;
  Statement pictures = db.Prepare("SELECT DISTINCT message_id FROM message_media ORDER BY message_id LIMIT 24");
  while (pictures.Step()) pictured.push_back(pictures.ColumnInt(0));
  if (!pictures.ok()) return false;

  Transaction transaction(db);
  Statement account = db.Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
  Statement profile = db.Prepare("INSERT OR IGNORE INTO profiles (uin, introduction) VALUES (?1, ?2)");
  Statement media = db.Prepare(
      "INSERT INTO message_media (message_id, kind, position, item) SELECT ?1, kind, position, item FROM "
      "message_media WHERE message_id = ?2");
  const uint32_t now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
  uint32_t uin = kDemoFirstChannelUin;
  for (const DemoChannel& c : kChannels) {
    account.Bind(1, uin).Bind(2, QString::fromUtf16(c.account)).Bind(3, QString::fromUtf16(c.nick));
    profile.Bind(1, uin).Bind(2, QStringLiteral("The %1 channel.").arg(QString::fromUtf16(c.nick)));
    if (!account.Run() || !profile.Run()) return false;
    account.Reset();
    profile.Reset();
    for (int i = 0; i < kDemoMessagesPerChannel; ++i) {
      NewMessage m;
      m.sender_uin = uin;
      m.channel = c.id;
      m.time =
          now - kSpanSeconds + static_cast<uint32_t>(static_cast<uint64_t>(kSpanSeconds) * i / kDemoMessagesPerChannel);
      m.text = QStringLiteral("%1 %2 (%3)")
                   .arg(QString::fromUtf16(c.lines[i % 4]), QString::fromUtf16(kScenes[(i / 4) % std::size(kScenes)]))
                   .arg(i + 1);
      m.content_type = pictured.empty() ? 0 : kContentPictures;
      const uint64_t id = AddMessage(db, m);
      if (id == 0) return false;
      if (!pictured.empty()) {
        media.Bind(1, static_cast<int64_t>(id)).Bind(2, pictured[static_cast<std::size_t>(i) % pictured.size()]);
        if (!media.Run()) return false;
        media.Reset();
      }
    }
    ++uin;
  }
  return transaction.Commit();
}

}  // namespace server
