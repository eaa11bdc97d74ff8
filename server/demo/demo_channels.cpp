/*
 * Fills the channels with accounts, profiles, messages and pictures, all computed from the
 * position of the channel and the number of the message, with only the times depending on the
 * clock. Everything goes into one transaction, because a single channel message found at the start
 * is taken as proof that the whole set is there.
 */
#include "server/demo/demo_channels.h"

#include <QDateTime>
#include <QString>
#include <vector>

#include "server/demo/demo_pictures.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"

namespace server {

namespace {

constexpr uint32_t kSpanSeconds = 6 * 24 * 3600;
// Every so many channel messages carries a picture; drawing them all would slow every start.
constexpr int kPictureEvery = 4;
// Channel pictures vary apart from the world's, which count from zero by message.
constexpr uint32_t kChannelVariantBase = 100000;

struct DemoChannel {
  uint32_t id;
  const char16_t* account;
  const char16_t* nick;
  const char16_t* lines[4];
};

// The order matters: the first entry gets kDemoFirstChannelUin and each next one the uin after it.
// The eight entries fill the range up to kDemoLastChannelUin, so a new entry needs a wider range.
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

// The words and the scene stand together so that a drawn picture fits its text.
struct ChannelScene {
  const char16_t* words;
  DemoScene scene;
};
constexpr ChannelScene kScenes[] = {
    {u"a view worth sharing", DemoScene::kMountains}, {u"what we saw along the river", DemoScene::kRiver},
    {u"the light this evening", DemoScene::kSunset},  {u"a quiet garden corner", DemoScene::kGarden},
    {u"colours of the season", DemoScene::kFlowers},  {u"a picture from the hills", DemoScene::kMountains},
    {u"night over the roofs", DemoScene::kNightSky},  {u"flowers by the road", DemoScene::kFlowers},
};

}  // namespace

bool SeedDemoChannels(Database& db, PictureStore& pictures) {
  Statement seeded = db.Prepare("SELECT 1 FROM messages WHERE channel <> 0 LIMIT 1");
  if (seeded.Step()) return true;

  Transaction transaction(db);
  Statement account = db.Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
  Statement profile = db.Prepare("INSERT OR IGNORE INTO profiles (uin, introduction) VALUES (?1, ?2)");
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
      // Spreads the messages evenly, oldest first: 518400 seconds over 80 messages put one every
      // 6480 seconds, the first six days ago and the last 6480 seconds before now.
      m.time =
          now - kSpanSeconds + static_cast<uint32_t>(static_cast<uint64_t>(kSpanSeconds) * i / kDemoMessagesPerChannel);
      const ChannelScene& scene = kScenes[(i / 4) % std::size(kScenes)];
      // The opening changes with each message and the scene with every fourth, so a pair returns
      // after 32 messages and the number at the end keeps the texts apart. Message 5 of the first
      // channel reads "Just in: what we saw along the river (6)".
      m.text = QStringLiteral("%1 %2 (%3)")
                   .arg(QString::fromUtf16(c.lines[i % 4]), QString::fromUtf16(scene.words))
                   .arg(i + 1);
      const uint64_t id = AddMessage(db, m);
      if (id == 0) return false;
      // Each channel has a block of 80 variants, so no two messages share one: the first channel
      // starts at 100000, the second at 100080, and the last ends at 100639.
      const uint32_t variant = kChannelVariantBase + (uin - kDemoFirstChannelUin) * kDemoMessagesPerChannel + i;
      if (i % kPictureEvery == 0 && !AttachDemoLandscape(db, pictures, id, uin, scene.scene, variant)) return false;
    }
    ++uin;
  }
  return transaction.Commit();
}

}  // namespace server
