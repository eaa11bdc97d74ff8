/*
 * Stores a fixed list of topics with their texts and heat, and recommends the first few.
 * SeedDemoTopics does its work once: as soon as any topic has a recommend rank, it returns without
 * a change. Otherwise it adds and fills in each topic inside one transaction, so the ranks it
 * looks for appear together with the rest.
 */
#include "server/demo/demo_topics.h"

#include <QString>

#include "server/store/database.h"

namespace server {

namespace {

// Kind 0 opens the topic's page, kind 1 a search for its text.
struct DemoTopic {
  const char16_t* text;
  int kind;
  const char16_t* introduction;
};

constexpr DemoTopic kTopics[] = {
    {u"晚霞", 0, u"Evening skies from everywhere"},
    {u"CityMarathon", 0, u"Who runs this weekend?"},
    {u"读书会", 0, u"This week's book club"},
    {u"Gardening", 0, u"Tomatoes, herbs and patience"},
    {u"今日天气", 1, u"What the sky says today"},
    {u"Astronomy", 0, u"Planets, moons and clear nights"},
    {u"音乐", 0, u"Songs on repeat"},
    {u"Street food", 1, u"The best stalls in town"},
    {u"Weekend walks", 0, u"Routes worth taking"},
    {u"New year plans", 1, u"What comes next"},
    {u"周末去哪儿", 0, u"Ideas for two free days"},
    {u"Chess puzzles", 0, u"Three moves to mate"},
    {u"Sourdough", 1, u"Starters and crumbs"},
    {u"Cycling to work", 0, u"A hundred days on two wheels"},
    {u"Museum night", 0, u"Late openings this month"},
    {u"Tea time", 1, u"Green, black or oolong"},
    {u"Photography tips", 0, u"Light, lines and waiting"},
    {u"The longest topic name of the week, about every small and large thing that happened in the city", 0,
     u"A name that does not fit"},
    {u"Rainy days", 1, u"Staying in and drawing"},
    {u"红烧肉", 0, u"The first try that worked"},
};
// Has to stay above 0, or no rank is written and the check at the start never finds the work done.
constexpr int kRecommended = 8;

}  // namespace

bool SeedDemoTopics(Database& db) {
  // A row added to kTopics later does not reach a store that already has a ranked topic.
  Statement seeded = db.Prepare("SELECT 1 FROM topics WHERE recommend_rank IS NOT NULL LIMIT 1");
  if (seeded.Step()) return true;
  Transaction transaction(db);
  // A topic already there keeps its row, but the update that follows replaces its kind, heat and
  // texts.
  Statement add = db.Prepare("INSERT OR IGNORE INTO topics (text) VALUES (?1)");
  Statement rank =
      db.Prepare("UPDATE topics SET kind = ?2, hot = ?3, description = ?1, introduction = ?4 WHERE text = ?1");
  Statement recommend = db.Prepare("UPDATE topics SET recommend_rank = ?2 WHERE text = ?1");
  int position = 0;
  for (const DemoTopic& t : kTopics) {
    const QString text = QString::fromUtf16(t.text);
    add.Bind(1, text);
    if (!add.Run()) return false;
    add.Reset();
    // Heat falls by 9 a row, from 200 down to 29 for the twentieth; it would go below 0 from the
    // twenty-fourth.
    rank.Bind(1, text).Bind(2, t.kind).Bind(3, 200 - position * 9).Bind(4, QString::fromUtf16(t.introduction));
    if (!rank.Run()) return false;
    rank.Reset();
    // Positions 0 to 7 become ranks 1 to 8.
    if (position < kRecommended) {
      recommend.Bind(1, text).Bind(2, position + 1);
      if (!recommend.Run()) return false;
      recommend.Reset();
    }
    ++position;
  }
  return transaction.Commit();
}

}  // namespace server
