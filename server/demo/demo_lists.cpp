/*
 * Fills the named lists in one transaction: first the lists of the first account with their
 * members, then those of other people, and last the lists she follows and those that contain her.
 * Ids and times are fixed, and rows that clash with stored ones are skipped, so a later run brings
 * the same rows again.
 */
#include "server/demo/demo_lists.h"

#include <QString>

#include <array>

#include "server/handlers/named_lists.h"
#include "server/store/database.h"

namespace server {

namespace {

constexpr uint32_t kAlice = 10001, kBen = 10002, kMarta = 10007, kNina = 10011;
// Members take consecutive uins from here, which leaves the first account, 10001, out of her own
// lists.
constexpr uint32_t kFirstMember = 10002;
constexpr int64_t kSince = 1700000000;
constexpr uint32_t kStatusPrivate = 0x1, kStatusUnderReview = 0x4;

struct DemoList {
  uint64_t id;
  uint32_t creator;
  const char16_t* name;
  const char16_t* description;
  const char16_t* tag;
  uint32_t status;
};

// Lists of other people: the first account follows some of them and is a member of others.
constexpr std::array kOthers{
    DemoList{kDemoPrivateListId, kBen, u"Ben's inner circle", u"Only for Ben's eyes.", u"", kStatusPrivate},
    DemoList{kDemoPrivateListId + 1, kBen, u"Cyclists", u"People who ride to work.", u"bike commute", 0},
    DemoList{kDemoPrivateListId + 2, kMarta, u"Bakers", u"Bread, cakes and sourdough starters.", u"bread", 0},
    DemoList{kDemoPrivateListId + 3, kNina, u"Ink and paper", u"Illustrators worth following.", u"art;ink", 0},
    DemoList{kDemoPrivateListId + 4, kNina, u"New faces", u"Waiting for a look from the service.", u"",
             kStatusUnderReview},
};
// The first account can still make lists of her own.
static_assert(kDemoOwnListCount < kListsPerUser);

// The private list is followed but does not contain her, the next one only contains her, the two
// after that do both, and the one under review does neither.
constexpr uint64_t kFollowed[] = {kDemoPrivateListId, kDemoPrivateListId + 2, kDemoPrivateListId + 3};
constexpr uint64_t kContainingAlice[] = {kDemoPrivateListId + 1, kDemoPrivateListId + 2, kDemoPrivateListId + 3};

constexpr const char16_t* kTopics[] = {u"Friends",   u"Photography", u"Coffee", u"Hiking",    u"Radio",
                                       u"Gardening", u"Books",       u"Music",  u"Night sky", u"Cooking"};

}  // namespace

bool SeedDemoLists(Database& db) {
  Transaction transaction(db);
  // Parameter 7 is used twice, so a list starts with the same created and modified time.
  Statement list = db.Prepare(
      "INSERT OR IGNORE INTO named_lists (id, creator_uin, name, description, tag, status, created, modified) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)");
  Statement member = db.Prepare("INSERT OR IGNORE INTO list_members (list_id, uin, since) VALUES (?1, ?2, ?3)");
  Statement follower = db.Prepare("INSERT OR IGNORE INTO list_followers (list_id, uin, since) VALUES (?1, ?2, ?3)");
  // The result is kept before the reset, so the statement is ready for its next row whether or not
  // this one went in.
  auto add_member = [&](uint64_t id, uint32_t uin, int64_t since) {
    member.Bind(1, static_cast<int64_t>(id)).Bind(2, uin).Bind(3, since);
    const bool ok = member.Run();
    member.Reset();
    return ok;
  };

  // The first account's own lists, the first one the newest and the biggest.
  for (int i = 0; i < kDemoOwnListCount; ++i) {
    // Own ids count up from kDemoBigListId and must not reach into the ids from kDemoPrivateListId
    // on, since list_members knows a list by its id alone.
    const uint64_t id = kDemoBigListId + static_cast<uint64_t>(i);
    const QString topic = QString::fromUtf16(kTopics[i % std::size(kTopics)]);
    // The first ten lists bear the plain topic; after that the index is added to keep names apart,
    // so list 12 is "Coffee 12".
    const QString name = i < static_cast<int>(std::size(kTopics)) ? topic : QStringLiteral("%1 %2").arg(topic).arg(i);
    const QString description = i % 3 == 2 ? QString() : QStringLiteral("People I read about %1.").arg(topic.toLower());
    list.Bind(1, static_cast<int64_t>(id)).Bind(2, kAlice).Bind(3, name).Bind(4, description);
    // Lists 9, 19 and so on are private, and list 5 alone is under review. Each list is an hour
    // older than the one before.
    list.Bind(5, topic.toLower())
        .Bind(6, i % 10 == 9 ? kStatusPrivate : (i == 5 ? kStatusUnderReview : 0))
        .Bind(7, kSince - i * 3600);
    if (!list.Run()) return false;
    list.Reset();
    // Small lists have one to five members: list 1 has two, list 4 has five and list 5 has one
    // again.
    const int members = i == 0 ? kDemoBigListMembers : 1 + i % 5;
    for (int m = 0; m < members; ++m) {
      if (!add_member(id, kFirstMember + static_cast<uint32_t>(m), kSince - m)) return false;
    }
  }

  for (const DemoList& l : kOthers) {
    list.Bind(1, static_cast<int64_t>(l.id)).Bind(2, l.creator).Bind(3, QString::fromUtf16(l.name));
    list.Bind(4, QString::fromUtf16(l.description)).Bind(5, QString::fromUtf16(l.tag)).Bind(6, l.status);
    list.Bind(7, kSince - 100);
    if (!list.Run()) return false;
    list.Reset();
    // Ben's lists get Marta and the others get Ben, so that no creator is put into their own list.
    if (!add_member(l.id, l.creator == kBen ? kMarta : kBen, kSince)) return false;
  }
  // Counts down through both loops below, so no two of these rows share a time and the earlier
  // entries are the newer ones.
  int64_t since = kSince;
  for (uint64_t id : kFollowed) {
    follower.Bind(1, static_cast<int64_t>(id)).Bind(2, kAlice).Bind(3, since--);
    if (!follower.Run()) return false;
    follower.Reset();
  }
  for (uint64_t id : kContainingAlice) {
    if (!add_member(id, kAlice, since--)) return false;
  }
  return transaction.Commit();
}

}  // namespace server
