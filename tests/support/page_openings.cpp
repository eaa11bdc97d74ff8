/*
 * Fills a server store with rows for the demo account, and builds a table of named closures that
 * each open one page. Seeding and opening are separate: the table touches no store until a closure
 * runs, and then only the conversation asks for it, to look up its message. Pages are opened
 * either through their own opener function or by firing the page event directly with a type, a key
 * and an optional record.
 */
#include "support/page_openings.h"

#include <QDateTime>
#include <QString>

#include <string>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/openers/api/page_openers.h"
#include "data/api/msg_keys.h"
#include "discover/api/location.h"
#include "discover/api/search_request.h"
#include "platform/corekit/mv_data.h"
#include "server/demo/demo_finding.h"
#include "server/demo/demo_lists.h"
#include "server/demo/demo_people.h"
#include "server/demo/demo_pictures.h"
#include "server/demo/demo_search.h"
#include "server/demo/demo_topics.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/hall/api/people_pages.h"
#include "ui/shell/api/page_types.h"

namespace support {

namespace {

// kAlice is the account whose pages are opened and whose lists are filled; kBen writes the
// messages added here and is the guest whose page is opened.
constexpr DWORD kAlice = 10001, kBen = 10002;
constexpr const char16_t* kTopic = u"Gardening";
constexpr uint32_t kFirstHallChannel = 19;
constexpr int kChannelPage = 15;

void OpenPage(ESKPAGE_TYPE type, UINT64 key = 0, IMVData* init = nullptr) {
  Fire(&ISkribPageEvt::UpdateSkribPage, type, key, BOOL{TRUE}, init);
}

// Tab 0 leaves the key unset, so the page gets an empty record, which is not the same as the null
// that OpenPage() passes by default.
ComPtr<IMVData> TabRecord(BYTE tab) {
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  if (tab) init->Set(kPeopleTabKey, tab);
  return init;
}

// The message of the demo world with the most comments.
UINT64 MostCommented(server::Database& db) {
  // Comments are counted by the message they hang from: with five comment rows under one root and
  // three under another, the first root is given. Between equal counts the query sets no order, so
  // either may come.
  server::Statement q = db.Prepare(
      "SELECT root_id FROM messages WHERE type = ?1 AND root_id <> 0 GROUP BY root_id ORDER BY COUNT(*) DESC "
      "LIMIT 1");
  q.Bind(1, int64_t{server::kMessageComment});
  // 0 stands for a store without comments.
  return q.Step() ? static_cast<UINT64>(q.ColumnInt(0)) : 0;
}

// Needs the demo's topics in place: the last statement copies ids out of the topics table, and
// when neither text is there it adds nothing and still succeeds.
bool SeedOwnRows(server::Database& db) {
  const uint32_t now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
  server::NewMessage note;
  note.sender_uin = kBen;
  note.receiver_uin = kAlice;
  note.time = now - 600;
  note.type = server::kMessagePrivate;
  note.text = QStringLiteral("Are you coming to the reading on Friday?");
  if (server::AddMessage(db, note) == 0) return false;
  server::NewMessage kept;
  kept.sender_uin = kBen;
  kept.time = now - 7200;
  kept.text = QStringLiteral("A message kept long after it was written");
  // The favourite below refers to this id, so the message has to be stored first. It was written
  // two hours ago but kept now, which sets the two times clearly apart.
  const uint64_t kept_id = server::AddMessage(db, kept);
  if (kept_id == 0) return false;
  server::Statement favourite = db.Prepare("INSERT INTO favourites (uin, message_id, time) VALUES (?1, ?2, ?3)");
  favourite.Bind(1, static_cast<int64_t>(kAlice)).Bind(2, static_cast<int64_t>(kept_id)).Bind(3, int64_t{now});
  if (!favourite.Run()) return false;
  // Blocks users 10020 to 10035. Each `since` is a second earlier than the one before, from now
  // down to now - 15, so that sorting by time gives one definite order. A block that already
  // exists is ignored and does not count as a failure.
  for (int i = 0; i < 16; ++i) {
    server::Statement block = db.Prepare("INSERT OR IGNORE INTO blocks (uin, blocked_uin, since) VALUES (?1, ?2, ?3)");
    block.Bind(1, static_cast<int64_t>(kAlice)).Bind(2, int64_t{10020 + i}).Bind(3, int64_t{now - i});
    if (!block.Run()) return false;
  }
  server::Statement topics = db.Prepare(
      "INSERT OR IGNORE INTO topic_collections (uin, topic_id, action_time) "
      "SELECT ?1, id, ?2 FROM topics WHERE text IN ('Gardening', 'Astronomy')");
  topics.Bind(1, static_cast<int64_t>(kAlice)).Bind(2, int64_t{now});
  return topics.Run();
}

}  // namespace

bool SeedEveryPage(server::Database& db) {
  // The chain stops at the first seeder that fails. The account's own rows come last because they
  // draw on topics already stored.
  return server::SeedDemoUsers(db) && server::SeedDemoWorld(db) && server::SeedDemoPeople(db) &&
         server::SeedDemoLists(db) && server::SeedDemoSearch(db) && server::SeedDemoTopics(db) &&
         server::SeedDemoFinding(db) && SeedOwnRows(db);
}

bool SeedHallChannel(server::Database& db, server::PictureStore& pictures) {
  const uint32_t now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
  for (int i = 0; i < kChannelPage; ++i) {
    server::NewMessage post;
    post.sender_uin = kBen;
    post.channel = kFirstHallChannel;
    // The posts lie five minutes apart, newest first: i = 0 is an hour old, and i = 14 is 3600 +
    // 4200 = 7800 seconds old. The cast keeps the arithmetic unsigned throughout.
    post.time = now - 3600 - static_cast<uint32_t>(i) * 300;
    post.text = QStringLiteral("Your week ahead: a quiet garden corner (%1)").arg(i + 1);
    const uint64_t id = server::AddMessage(db, post);
    // The picture is attached by message id, so a post that was not stored ends the seeding before
    // any attachment is tried.
    if (id == 0 || !server::AttachDemoLandscape(db, pictures, id, kBen, server::DemoScene::kGarden, i)) return false;
  }
  return true;
}

// The closures outlive this call, so they capture `store` by value; a reference to the parameter
// would dangle once the table is returned. Whatever `store` itself refers to must live until the
// conversation has been opened.
std::vector<PageOpening> EveryPageOpening(std::function<server::Database&()> store) {
  return {
      {"guest", [] { SKPage::API::OpenGuestPage(kBen); }},
      {"own", [] { SKPage::API::OpenGuestPage(kAlice); }},
      {"conversation",
       [store] {
         ComPtr<IMVData> message = Util::Data::CreateMVData();
         // Looked up at opening time, so the table may be built before the store is seeded.
         message->Set(MsgKey::kTweetId, MostCommented(store()));
         SKPage::API::OpenTotalAggregatePage(message.get());
       }},
      {"topic",
       [] {
         // A local copy gives the call a writable buffer, which the constant kTopic cannot; it
         // lasts only until the closure returns.
         std::u16string topic(kTopic);
         SKPage::API::OpenTopicMsgPage(topic.data(), nullptr);
       }},
      {"hall", [] { SKPage::API::OpenBroadcastHallPage(SkribBroadCastHall::kTabHotBroadcast, 0); }},
      {"same_city",
       [] {
         // The page is opened with area codes, not names: `names` is only the input of the
         // conversion, and `codes` is the record handed on.
         ComPtr<IMVData> names = Util::Data::CreateMVData(), codes = Util::Data::CreateMVData();
         names->Set(AreaKey::kCountry, std::u16string(u"China"));
         names->Set(AreaKey::kProvince, std::u16string(u"Guangdong"));
         names->Set(AreaKey::kCity, std::u16string(u"Shenzhen"));
         SKLocation::API::AreaNamesToCodes(names.get(), codes.get());
         OpenPage(ESKPAGE_MSGHALL_SAMECITY, 0, codes.get());
       }},
      {"hot_topics", [] { OpenPage(ESKPAGE_HOTTOPIC); }},
      {"square", [] { OpenPage(ESKPAGE_SQUARE); }, u"#Gardening#"},
      {"private", [] { OpenPage(ESKPAGE_PRIVATEMSG); }},
      {"favourites", [] { OpenPage(ESKPAGE_FAVORMSG); }},
      {"idols", [] { SKPage::API::OpenRelationListPage(kAlice, 0, FALSE); }},
      {"fans", [] { SKPage::API::OpenRelationListPage(kAlice, 1, FALSE); }},
      {"blocked", [] { OpenPage(ESKPAGE_MYBLOCK, 0, TabRecord(0).get()); }},
      {"own_topics", [] { OpenPage(ESKPAGE_MYTOPIC); }, u"#Gardening#"},
      {"search_results",
       [] {
         ComPtr<IMVData> request = MakeSearchRequest(u"garden", ESearchType::kBroadcast);
         SKPage::API::OpenSearchResultPage(request.get());
       }},
      {"find_people", [] { OpenPage(ESKPAGE_SEARCH, 0, TabRecord(0).get()); }},
      {"people", [] { OpenPage(ESKPAGE_INTEREST_PERSON, 0, TabRecord(0).get()); }},
      {"lists", [] { OpenListArrayPage(kAlice, 0); }},
      {"list", [] { OpenListInfoPage(server::kDemoBigListId, 0); }},
  };
}

}  // namespace support
