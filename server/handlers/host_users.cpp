// The host's own user data: the sign-in snapshot of the user's relations, account records by uin or account id,
// one user's profile, and how several users stand to the user. Only the host sends these; the plug-in's codecs never
// see them. Accounts and profiles come from the shared microblog tables, with the details kept beside these handlers.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/service_config.h"
#include "server/store/database.h"
#include "server/store/file_addresses.h"
#include "server/store/host_user_tables.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <vector>

namespace server {

namespace {

// Four requests for user data are answered here from the store. Each handler reads its fields,
// lets Unreadable reject a short or overlong body, runs its queries and only then writes
// kResultOk, so a failed query is answered by a lone kResultStoreFailed instead of a half-written
// reply. Query failures are gathered in flags that stay false once they are false. AccountQuery,
// CollectAccounts and WriteAccounts give the accounts and profile replies the same account layout.
constexpr uint16_t kLoginDataSub = 0x0001;
constexpr uint16_t kAccountsSub = 0x0002;
constexpr uint16_t kProfileSub = 0x0003;
constexpr uint16_t kRelationsSub = 0x000A;

/// The most uins or account ids one accounts request may ask for.
constexpr uint16_t kAccountsMax = 500;
// The profile reply counts jobs in a u8, and schools too, so this limit holds for both lists.
constexpr qsizetype kMaxWorkEntries = 0xFF;

// Bits of one byte, seen from the asking user: they follow the other, the other follows them, they
// blocked the other.
constexpr uint8_t kRelationIdol = 0x1;
constexpr uint8_t kRelationFan = 0x2;
constexpr uint8_t kRelationBlocked = 0x4;

// True means the reply is already written and the caller must return. Call it after the last field
// is read, because bytes still left in the body also count as unreadable.
bool Unreadable(RequestContext& request, ByteWriter& reply, const char* what) {
  if (!request.body.failed() && request.body.AtEnd()) return false;
  LogBadRequest("host-users: unreadable %s request from %u at byte %lld", what, request.uin,
                static_cast<long long>(request.body.position()));
  reply.WriteU8(kResultMalformed);
  return true;
}

// A failure clears *ok and success never sets it again, so one flag can serve a row of calls and
// be tested once at the end. Rows read before a failure are still returned.
std::vector<uint32_t> Uins(Database& db, const char* sql, uint32_t uin, bool* ok) {
  Statement query = db.Prepare(sql);
  query.Bind(1, uin);
  std::vector<uint32_t> out;
  while (query.Step()) out.push_back(static_cast<uint32_t>(query.ColumnInt(0)));
  *ok = *ok && query.ok();
  return out;
}

// The count and the loop stop at the same bound, so they agree even for a list too long for a u16:
// of 70000 uins, 65535 are announced and 65535 written.
void WriteUins(ByteWriter& out, const std::vector<uint32_t>& uins) {
  out.WriteU16(static_cast<uint16_t>(std::min<size_t>(uins.size(), 0xFFFF)));
  for (size_t i = 0; i < uins.size() && i < 0xFFFF; ++i) out.WriteU32(uins[i]);
}

uint32_t Count(Database& db, const char* sql, uint32_t uin, bool* ok) {
  Statement query = db.Prepare(sql);
  query.Bind(1, uin);
  uint32_t n = query.Step() ? static_cast<uint32_t>(query.ColumnInt(0)) : 0;
  *ok = *ok && query.ok();
  return n;
}

// A row of follows reads "uin follows idol_uin". A user's idols are therefore found by uin and
// their fans by idol_uin, and the two counts below differ in the same way.
constexpr char kIdolsSql[] = "SELECT idol_uin FROM follows WHERE uin = ?1 ORDER BY idol_uin";
constexpr char kFansSql[] = "SELECT uin FROM follows WHERE idol_uin = ?1 ORDER BY uin";
constexpr char kFansCountSql[] = "SELECT COUNT(*) FROM follows WHERE idol_uin = ?1";
constexpr char kIdolCountSql[] = "SELECT COUNT(*) FROM follows WHERE uin = ?1";
constexpr char kTweetCountSql[] = "SELECT COUNT(*) FROM messages WHERE sender_uin = ?1 AND type NOT IN (3, 20)";

void HandleLoginData(RequestContext& request, ByteWriter& reply) {
  if (Unreadable(request, reply, "sign-in")) return;
  const uint32_t self = request.uin;
  if (!AccountExists(request.db, self)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  bool ok = true;
  const std::vector<uint32_t> buddies =
      Uins(request.db, "SELECT buddy_uin FROM buddies WHERE uin = ?1 ORDER BY buddy_uin", self, &ok);
  const std::vector<uint32_t> idols = Uins(request.db, kIdolsSql, self, &ok);
  const std::vector<uint32_t> fans = Uins(request.db, kFansSql, self, &ok);
  const std::vector<uint32_t> blocks =
      Uins(request.db, "SELECT blocked_uin FROM blocks WHERE uin = ?1 ORDER BY blocked_uin", self, &ok);
  const uint32_t fans_count = Count(request.db, kFansCountSql, self, &ok);
  const uint32_t idol_count = Count(request.db, kIdolCountSql, self, &ok);
  const uint32_t tweets = Count(request.db, kTweetCountSql, self, &ok);
  // The host learns the contact flags of the user and of each buddy.
  std::vector<uint32_t> flagged{self};
  flagged.insert(flagged.end(), buddies.begin(), buddies.end());
  std::vector<ContactFlag> flags;
  for (uint32_t uin : flagged) {
    // Failures of any user's lookup land in the shared ok, which is tested after the loop and
    // before the first reply byte.
    std::vector<ContactFlag> mine = ContactFlags(request.db, uin, &ok);
    flags.insert(flags.end(), mine.begin(), mine.end());
  }
  if (!ok) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  WriteUins(reply, buddies);
  WriteUins(reply, idols);
  WriteUins(reply, fans);
  WriteUins(reply, blocks);
  // These totals are u32 and counted separately, so they stay right where the u16 lists above were
  // cut off.
  reply.WriteU32(fans_count);
  reply.WriteU32(idol_count);
  reply.WriteU32(tweets);
  // The lower halves of the words, then the upper halves that are not 0: a host that
  // knows only 32-bit words stops reading after the first list.
  const size_t listed = std::min<size_t>(flags.size(), 0xFFFF);
  reply.WriteU16(static_cast<uint16_t>(listed));
  for (size_t i = 0; i < listed; ++i) {
    reply.WriteU32(flags[i].uin);
    reply.WriteU8(flags[i].type);
    reply.WriteU32(static_cast<uint32_t>(flags[i].word));
  }
  // Points into flags, which must not grow until the second list is written. Only the first
  // `listed` entries are looked at, so each upper half belongs to an entry the host has already
  // read. A word of 0x0000000200000005 gives 5 in the first list and 2 in this one; a word of 5
  // appears in the first list alone.
  std::vector<const ContactFlag*> wide;
  for (size_t i = 0; i < listed; ++i)
    if (flags[i].word >> 32) wide.push_back(&flags[i]);
  reply.WriteU16(static_cast<uint16_t>(wide.size()));
  for (const ContactFlag* flag : wide) {
    reply.WriteU32(flag->uin);
    reply.WriteU8(flag->type);
    reply.WriteU32(static_cast<uint32_t>(flag->word >> 32));
  }
}

// CollectAccounts fills this by position, so the member order matters: head_url comes before the
// flags here, but after them in kAccountSelect.
struct AccountRow {
  uint32_t uin = 0;
  QString account_id, nick, head_url;
  uint32_t flag1 = 0, flag2 = 0;
};

// The left join keeps accounts that have no profile, and COALESCE gives them zero flags and an
// empty picture address. The text ends in WHERE, so a condition must be appended.
constexpr char kAccountSelect[] =
    "SELECT a.uin, a.account_id, a.nick, COALESCE(p.flag1, 0), COALESCE(p.flag2, 0), COALESCE(p.head_url, '') "
    "FROM accounts a LEFT JOIN profiles p ON p.uin = a.uin WHERE ";

// `where` becomes part of the SQL text, so it should be a fixed condition with ?1 for the value,
// as the callers pass it.
Statement AccountQuery(Database& db, const char* where) {
  return db.Prepare((QByteArray(kAccountSelect) + where).constData());
}

// Adds the rows of one bound account query to `rows` and readies the query for the next binding.
bool CollectAccounts(Statement& query, std::vector<AccountRow>* rows) {
  while (query.Step()) {
    rows->push_back({static_cast<uint32_t>(query.ColumnInt(0)), query.ColumnText(1), query.ColumnText(2),
                     query.ColumnText(5), static_cast<uint32_t>(query.ColumnInt(3)),
                     static_cast<uint32_t>(query.ColumnInt(4))});
  }
  // Taken before Reset, so that it tells how the stepping ended: at the last row or on an error.
  const bool ok = query.ok();
  query.Reset();
  return ok;
}

// The u16 count and the accounts, as the accounts request answers them; false when a text does not fit.
bool WriteAccounts(ByteWriter& out, const std::vector<AccountRow>& rows, uint16_t file_port) {
  // Records go to their own writer first, so `out` is left untouched when a text does not fit.
  ByteWriter records;
  bool ok = true;
  for (const AccountRow& row : rows) {
    records.WriteU32(row.uin);
    if (!records.WriteString16(row.account_id) || !records.WriteString16(row.nick)) ok = false;
    records.WriteU32(row.flag1);
    records.WriteU32(row.flag2);
    if (!records.WriteString16(ServedAddress(row.head_url, file_port))) ok = false;
  }
  if (!ok) return false;
  out.WriteU16(static_cast<uint16_t>(rows.size()));
  out.WriteBytes(records.bytes());
  return true;
}

// How `uin` stands to `self`: the kRelation* bits.
class RelationQueries {
 public:
  explicit RelationQueries(Database& db)
      : follows_(db.Prepare("SELECT 1 FROM follows WHERE uin = ?1 AND idol_uin = ?2")),
        blocks_(db.Prepare("SELECT 1 FROM blocks WHERE uin = ?1 AND blocked_uin = ?2")) {}

  // One prepared follows query answers both directions by swapping its arguments. Two users who
  // follow each other give 0x1 | 0x2 = 0x3, and 0x7 if self has also blocked uin. A block set by
  // the other user is not reported.
  uint8_t Of(uint32_t self, uint32_t uin) {
    uint8_t relation = 0;
    if (Holds(follows_, self, uin)) relation |= kRelationIdol;
    if (Holds(follows_, uin, self)) relation |= kRelationFan;
    if (Holds(blocks_, self, uin)) relation |= kRelationBlocked;
    return relation;
  }
  // A failed query looks like "no relation" in the result of Of, so callers must check this before
  // they send any bits.
  bool ok() const { return ok_; }

 private:
  bool Holds(Statement& query, uint32_t first, uint32_t second) {
    const bool found = query.Bind(1, first).Bind(2, second).Step();
    ok_ = ok_ && query.ok();
    // The statement is bound again on the next call, and SQLite refuses new bindings on a stepped
    // statement that was not reset.
    query.Reset();
    return found;
  }

  Statement follows_;
  Statement blocks_;
  bool ok_ = true;
};

void HandleAccounts(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint16_t uin_count = 0, id_count = 0;
  in.ReadU16(uin_count);
  // A count over the limit allocates nothing and reads no entries; the request is refused below.
  std::vector<uint32_t> uins(in.failed() || uin_count > kAccountsMax ? 0 : uin_count);
  for (uint32_t& uin : uins) in.ReadU32(uin);
  in.ReadU16(id_count);
  std::vector<QString> ids(in.failed() || id_count > kAccountsMax ? 0 : id_count);
  for (QString& id : ids) in.ReadString16(id);
  // This must come before Unreadable: with 501 uins announced the entries were not read, so the
  // body would look malformed instead of being refused for its size.
  if (uin_count > kAccountsMax || id_count > kAccountsMax) {
    reply.WriteU8(kResultRefused);
    return;
  }
  if (Unreadable(request, reply, "accounts")) return;

  std::vector<AccountRow> rows;
  Statement by_uin = AccountQuery(request.db, "a.uin = ?1");
  Statement by_id = AccountQuery(request.db, "a.account_id = ?1");
  bool ok = by_uin.valid() && by_id.valid();
  // Rows come in request order, uins first and then ids. An unknown user simply adds no row, and a
  // user asked for by both uin and id appears twice, so the host cannot match answers by position.
  for (uint32_t uin : uins) ok = ok && CollectAccounts(by_uin.Bind(1, uin), &rows);
  for (const QString& id : ids) ok = ok && CollectAccounts(by_id.Bind(1, id), &rows);
  ByteWriter accounts;
  if (!ok || !WriteAccounts(accounts, rows, request.config.file_port)) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteBytes(accounts.bytes());
}

void HandleProfile(RequestContext& request, ByteWriter& reply) {
  uint32_t uin = 0, mask = 0;
  request.body.ReadU32(uin);
  request.body.ReadU32(mask);  // the answer is whole, whatever the mask asks for
  if (Unreadable(request, reply, "profile")) return;
  if (!AccountExists(request.db, uin)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  Statement profile = request.db.Prepare(
      "SELECT COALESCE(p.introduction, ''), COALESCE(p.birth_year, 0), COALESCE(p.birth_month, 0), "
      "COALESCE(p.birth_day, 0), COALESCE(p.gender, 0), COALESCE(p.country, 0), COALESCE(p.province, 0), "
      "COALESCE(p.city, 0), COALESCE(p.zone, 0), COALESCE(p.identification, ''), COALESCE(d.email, ''), "
      "COALESCE(d.home_page, ''), COALESCE(d.private_flags, 0), COALESCE(d.constellation, 0) "
      "FROM accounts a LEFT JOIN profiles p ON p.uin = a.uin LEFT JOIN profile_details d ON d.uin = a.uin "
      "WHERE a.uin = ?1");
  profile.Bind(1, uin);
  // The account was found just above and the left joins keep it even without a profile, so a
  // missing row here is a store failure and not an unknown user.
  if (!profile.Step()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  bool ok = true;
  const uint32_t self = request.uin;
  RelationQueries relations(request.db);
  const uint8_t relation = relations.Of(self, uin);
  const uint32_t fans_count = Count(request.db, kFansCountSql, uin, &ok);
  const uint32_t idol_count = Count(request.db, kIdolCountSql, uin, &ok);
  const uint32_t tweets = Count(request.db, kTweetCountSql, uin, &ok);
  const std::vector<WorkEntry> work = WorkEntries(request.db, uin, &ok);
  const std::vector<SchoolEntry> schools = SchoolEntries(request.db, uin, &ok);
  std::vector<AccountRow> account;
  Statement account_query = AccountQuery(request.db, "a.uin = ?1");
  // The earlier ok is tested last, so the account is still read after a failure and that failure
  // is not overwritten.
  ok = account_query.valid() && CollectAccounts(account_query.Bind(1, uin), &account) && ok;
  // Longer lists fail the request, since a u8 count would wrap: 256 entries would be announced as
  // 0.
  ok = ok && relations.ok() && work.size() <= kMaxWorkEntries && schools.size() <= kMaxWorkEntries;

  ByteWriter body;
  body.WriteU32(uin);
  // Column numbers below follow the select list, from 0 for the introduction to 13 for the
  // constellation; a column added in the middle shifts the rest. The field order and widths are
  // what the host reads.
  ok = body.WriteString16(profile.ColumnText(0)) && ok;
  body.WriteU16(static_cast<uint16_t>(profile.ColumnInt(1)));
  body.WriteU8(static_cast<uint8_t>(profile.ColumnInt(2)));
  body.WriteU8(static_cast<uint8_t>(profile.ColumnInt(3)));
  body.WriteU8(static_cast<uint8_t>(profile.ColumnInt(4)));
  for (int column = 5; column <= 8; ++column) body.WriteU32(static_cast<uint32_t>(profile.ColumnInt(column)));
  for (int column : {9, 10, 11}) ok = body.WriteString16(profile.ColumnText(column)) && ok;
  body.WriteU32(static_cast<uint32_t>(profile.ColumnInt(12)));
  body.WriteU8(static_cast<uint8_t>(profile.ColumnInt(13)));
  body.WriteU32(fans_count);
  body.WriteU32(idol_count);
  body.WriteU32(tweets);
  body.WriteU8(relation);
  body.WriteU8(static_cast<uint8_t>(work.size()));
  for (const WorkEntry& entry : work) {
    ok = body.WriteString16(entry.company) && body.WriteString16(entry.department) && ok;
    body.WriteU16(entry.id);
    body.WriteU16(entry.enter_year);
    body.WriteU16(entry.left_year);
  }
  body.WriteU8(static_cast<uint8_t>(schools.size()));
  for (const SchoolEntry& entry : schools) {
    body.WriteU32(entry.school_id);
    body.WriteU32(entry.college_id);
  }
  // The account comes with its profile, so that a host that never met the user learns its nick in one request.
  ok = ok && WriteAccounts(body, account, request.config.file_port);
  if (!ok) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  // The body was built apart, so a text that did not fit has left nothing in the reply.
  reply.WriteBytes(body.bytes());
}

// Users the server does not know are left out of the answer.
void HandleRelations(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint16_t count = 0;
  in.ReadU16(count);
  std::vector<uint32_t> uins(in.failed() || count > kAccountsMax ? 0 : count);
  for (uint32_t& uin : uins) in.ReadU32(uin);
  // As with accounts, the size refusal goes before the check for unread bytes.
  if (count > kAccountsMax) {
    reply.WriteU8(kResultRefused);
    return;
  }
  if (Unreadable(request, reply, "relations")) return;
  RelationQueries relations(request.db);
  ByteWriter records;
  // Counts the users actually answered, which may be fewer than asked. It precedes the records in
  // the reply, so they wait in their own writer until it is known.
  uint16_t written = 0;
  for (uint32_t uin : uins) {
    if (!AccountExists(request.db, uin)) continue;
    records.WriteU32(uin);
    records.WriteU8(relations.Of(request.uin, uin));
    ++written;
  }
  // Tested once after the loop, because the flag remembers a failure from any of the users.
  if (!relations.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(written);
  reply.WriteBytes(records.bytes());
}

// Under the same command, sub-commands 4 to 7 belong to HandleChange and 0x0012 to
// HandleListCount.
const HandlerRegistrar kLoginData(kHostUserCommand, kLoginDataSub, HandleLoginData);
const HandlerRegistrar kAccounts(kHostUserCommand, kAccountsSub, HandleAccounts);
const HandlerRegistrar kProfile(kHostUserCommand, kProfileSub, HandleProfile);
const HandlerRegistrar kRelations(kHostUserCommand, kRelationsSub, HandleRelations);

}  // namespace

}  // namespace server
