// Profiles as user TLVs: the batch fetch of command 0x164 (which users, which fields) and the edit of the sender's
// own profile (0x165/0xf7a4). Fields come from and go to the shared profiles table and the details beside it.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/service_config.h"
#include "server/store/database.h"
#include "server/store/file_addresses.h"
#include "server/store/microblog_tables.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <set>
#include <vector>

namespace server {

namespace {

constexpr uint16_t kProfilesCommand = 0x164;
constexpr uint16_t kFetchSub = 0xf803;
constexpr uint16_t kModifySub = 0xf7a4;

/// The most uins or fields one fetch may ask for.
constexpr uint16_t kFetchMax = 200;

// The field ids on the wire. WriteFields encodes them and Apply decodes them, so a change to a
// field's layout has to be made in both. kConstellation can be fetched, but an edit that carries
// it falls to Apply's default and changes nothing.
enum Field : uint16_t {
  kIntroduction = 24027,
  kHeadUrl = 24028,
  kBirthday = 24029,
  kGender = 24030,
  kLocation = 24031,
  kIdentification = 24035,
  kEmail = 24055,
  kIndustry = 24057,
  kConstellation = 24058,
};

// The industry has a table of its own, so an account may have a profile and no row here;
// LoadProfile reads that as 0.
const SchemaRegistrar kSchema("profiles", R"sql(
  CREATE TABLE IF NOT EXISTS profile_industries (
    uin INTEGER PRIMARY KEY,
    industry INTEGER NOT NULL DEFAULT 0);
)sql");

// Empty texts and zeros stand for values that are not stored; a reader of a fetch cannot tell an
// unset number from a stored 0.
struct Profile {
  QString introduction, head_url, identification, email;
  uint16_t birth_year = 0;
  uint8_t birth_month = 0, birth_day = 0, gender = 0;
  // Country, province, city and zone, in that order, both on the wire and in the SQL.
  uint32_t place[4] = {};
  uint16_t industry = 0;
  uint32_t constellation = 0;
};

// The query starts from accounts and joins the rest loosely, so an account without a profile still
// loads, with empty fields. False means there is no such account. The columns are read by
// position: one added in the middle of the SELECT shifts the indexes below.
bool LoadProfile(Database& db, uint32_t uin, Profile& p) {
  Statement q = db.Prepare(
      "SELECT COALESCE(p.introduction, ''), COALESCE(p.head_url, ''), COALESCE(p.identification, ''), "
      "COALESCE(d.email, ''), COALESCE(p.birth_year, 0), COALESCE(p.birth_month, 0), COALESCE(p.birth_day, 0), "
      "COALESCE(p.gender, 0), COALESCE(p.country, 0), COALESCE(p.province, 0), COALESCE(p.city, 0), "
      "COALESCE(p.zone, 0), COALESCE(i.industry, 0), COALESCE(d.constellation, 0) FROM accounts a "
      "LEFT JOIN profiles p ON p.uin = a.uin LEFT JOIN profile_details d ON d.uin = a.uin "
      "LEFT JOIN profile_industries i ON i.uin = a.uin WHERE a.uin = ?1");
  q.Bind(1, uin);
  if (!q.Step()) return false;
  p.introduction = q.ColumnText(0);
  p.head_url = q.ColumnText(1);
  p.identification = q.ColumnText(2);
  p.email = q.ColumnText(3);
  p.birth_year = static_cast<uint16_t>(q.ColumnInt(4));
  p.birth_month = static_cast<uint8_t>(q.ColumnInt(5));
  p.birth_day = static_cast<uint8_t>(q.ColumnInt(6));
  p.gender = static_cast<uint8_t>(q.ColumnInt(7));
  for (int i = 0; i < 4; ++i) p.place[i] = static_cast<uint32_t>(q.ColumnInt(8 + i));
  p.industry = static_cast<uint16_t>(q.ColumnInt(12));
  p.constellation = static_cast<uint32_t>(q.ColumnInt(13));
  return true;
}

/// One TLV: u16 id, u16 length, the value.
void Tlv(ByteWriter& out, uint16_t id, const QByteArray& value) {
  out.WriteU16(id);
  // Length and value are cut at the same bound, so the length always matches the bytes that
  // follow, even for a value longer than a u16 can state.
  out.WriteU16(static_cast<uint16_t>(std::min<qsizetype>(value.size(), 0xFFFF)));
  out.WriteBytes(QByteArrayView(value).first(std::min<qsizetype>(value.size(), 0xFFFF)));
}

// Encodes through ByteWriter so that numbers inside a TLV have the same byte order as the rest of
// the reply. A width other than 1, 2 or 4 gives an empty value.
QByteArray Number(uint64_t value, int width) {
  ByteWriter w;
  if (width == 1) w.WriteU8(static_cast<uint8_t>(value));
  if (width == 2) w.WriteU16(static_cast<uint16_t>(value));
  if (width == 4) w.WriteU32(static_cast<uint32_t>(value));
  return w.bytes();
}

/// The TLVs of the asked fields that the server knows, in the order asked; others are left out.
uint16_t WriteFields(ByteWriter& out, const Profile& p, const std::vector<uint16_t>& fields) {
  uint16_t n = 0;
  for (uint16_t id : fields) {
    QByteArray value;
    switch (id) {
      case kIntroduction:
        value = p.introduction.toUtf8();
        break;
      case kHeadUrl:
        value = p.head_url.toUtf8();
        break;
      case kBirthday:
        // Four bytes: two for the year, then one each for month and day. An unset birthday is sent
        // as four zero bytes, not left out.
        value = Number(p.birth_year, 2) + Number(p.birth_month, 1) + Number(p.birth_day, 1);
        break;
      case kGender:
        value = Number(p.gender, 1);
        break;
      case kLocation:
        // Four codes of four bytes, so the value has 16 bytes.
        for (uint32_t code : p.place) value += Number(code, 4);
        break;
      case kIdentification:
        value = p.identification.toUtf8();
        break;
      case kEmail:
        value = p.email.toUtf8();
        break;
      case kIndustry:
        value = Number(p.industry, 2);
        break;
      case kConstellation:
        value = Number(p.constellation, 4);
        break;
      default:
        // Continues the loop over the fields, not just the switch, so an unknown id adds neither a
        // TLV nor to the count returned.
        continue;
    }
    Tlv(out, id, value);
    ++n;
  }
  return n;
}

// u16 cut length, u16 count and field ids, u16 count and uins; answered with the known users only.
void HandleFetch(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint16_t cut = 0, field_count = 0, uin_count = 0;
  in.ReadU16(cut);
  in.ReadU16(field_count);
  // Too large a count leaves the list empty, so its ids stay unread and the reads after it no
  // longer line up. The refusal below therefore looks at the counts alone.
  std::vector<uint16_t> fields(in.failed() || field_count > kFetchMax ? 0 : field_count);
  for (uint16_t& id : fields) in.ReadU16(id);
  in.ReadU16(uin_count);
  std::vector<uint32_t> uins(in.failed() || uin_count > kFetchMax ? 0 : uin_count);
  for (uint32_t& uin : uins) in.ReadU32(uin);
  // Has to come before the malformed check: a request for 201 fields leaves its ids unread and
  // would otherwise be reported as unreadable.
  if (field_count > kFetchMax || uin_count > kFetchMax) {
    reply.WriteU8(kResultRefused);
    return;
  }
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("profiles: unreadable fetch from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  ByteWriter users;
  uint16_t n = 0;
  std::set<uint32_t> seen;
  for (uint32_t uin : uins) {
    Profile p;
    // A repeated uin is answered once, at its first place in the request, and uins without an
    // account are skipped.
    if (!seen.insert(uin).second || !LoadProfile(request.db, uin, p)) continue;
    // The cut counts UTF-16 units of the QString, not bytes, and is made before the text is
    // encoded, so a cut of 10 can still give more than 10 bytes. A cut of 0 leaves the text whole.
    if (cut > 0 && p.introduction.size() > cut) p.introduction.truncate(cut);
    // Fetched head URLs pass through ServedAddress, and edited ones through StoredAddress in
    // Apply; the two belong together.
    p.head_url = ServedAddress(p.head_url, request.config.file_port);
    // The fields are built apart because their count, known only afterwards, is written before
    // them.
    ByteWriter tlvs;
    const uint16_t count = WriteFields(tlvs, p, fields);
    users.WriteU32(uin);
    users.WriteU16(count);
    users.WriteBytes(tlvs.bytes());
    ++n;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(static_cast<uint16_t>(std::min<qsizetype>(users.size(), 0xFFFF)));
  reply.WriteU16(n);
  reply.WriteBytes(users.bytes());
}

bool ReadBuffer16(ByteReader& in, QByteArray& out) {
  uint16_t length = 0;
  return in.ReadU16(length) && in.ReadBytes(length, out);
}

// Stores one field of an edit. The plain UPDATEs change nothing if the uin has no row in profiles,
// so HandleModify inserts that row first. False makes the whole edit fail.
bool Apply(Database& db, uint32_t uin, uint16_t id, const QByteArray& value) {
  // For statements that take the uin as ?1 and the text as ?2.
  auto text = [&](const char* sql) {
    Statement s = db.Prepare(sql);
    s.Bind(1, uin).Bind(2, QString::fromUtf8(value));
    return s.Run();
  };
  ByteReader in(value);
  switch (id) {
    case kIntroduction:
      return text("UPDATE profiles SET introduction = ?2 WHERE uin = ?1");
    case kHeadUrl: {
      Statement s = db.Prepare("UPDATE profiles SET head_url = ?2 WHERE uin = ?1");
      s.Bind(1, uin).Bind(2, StoredAddress(QString::fromUtf8(value)));
      return s.Run();
    }
    case kIdentification:
      return text("UPDATE profiles SET identification = ?2 WHERE uin = ?1");
    case kEmail: {
      // An upsert, since HandleModify makes sure of a row in profiles only, not in
      // profile_details.
      Statement s = db.Prepare(
          "INSERT INTO profile_details (uin, email) VALUES (?1, ?2) ON CONFLICT(uin) DO UPDATE SET email = ?2");
      s.Bind(1, uin).Bind(2, QString::fromUtf8(value));
      return s.Run();
    }
    case kGender: {
      uint8_t gender = 0;
      if (!in.ReadU8(gender)) return false;
      Statement s = db.Prepare("UPDATE profiles SET gender = ?2 WHERE uin = ?1");
      s.Bind(1, uin).Bind(2, gender);
      return s.Run();
    }
    case kBirthday: {
      uint16_t year = 0;
      uint8_t month = 0, day = 0;
      if (!in.ReadU16(year) || !in.ReadU8(month) || !in.ReadU8(day)) return false;
      Statement s = db.Prepare("UPDATE profiles SET birth_year = ?2, birth_month = ?3, birth_day = ?4 WHERE uin = ?1");
      s.Bind(1, uin).Bind(2, year).Bind(3, month).Bind(4, day);
      return s.Run();
    }
    case kLocation: {
      uint32_t place[4] = {};
      for (uint32_t& code : place) in.ReadU32(code);
      // Checked once after the four reads: a value shorter than 16 bytes must not store a
      // half-read place.
      if (in.failed()) return false;
      Statement s = db.Prepare("UPDATE profiles SET country = ?2, province = ?3, city = ?4, zone = ?5 WHERE uin = ?1");
      s.Bind(1, uin).Bind(2, place[0]).Bind(3, place[1]).Bind(4, place[2]).Bind(5, place[3]);
      return s.Run();
    }
    case kIndustry: {
      uint16_t industry = 0;
      if (!in.ReadU16(industry)) return false;
      // An upsert for the same reason as the email: the account may have no industry row yet.
      Statement s = db.Prepare(
          "INSERT INTO profile_industries (uin, industry) VALUES (?1, ?2) "
          "ON CONFLICT(uin) DO UPDATE SET industry = ?2");
      s.Bind(1, uin).Bind(2, industry);
      return s.Run();
    }
    default:
      return true;  // fields the server does not keep are ignored
  }
}

// u8 verified, sign, verification, u32 reserved, ext (buffers after u16 lengths), u32 uin, u16 count and TLVs.
void HandleModify(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint8_t verified = 0;
  uint32_t reserved = 0, uin = 0;
  uint16_t count = 0;
  QByteArray sign, verification, ext;
  in.ReadU8(verified);
  ReadBuffer16(in, sign);
  ReadBuffer16(in, verification);
  in.ReadU32(reserved);
  ReadBuffer16(in, ext);
  in.ReadU32(uin);
  in.ReadU16(count);
  // The count is trusted only when all the fields before it could be read.
  std::vector<std::pair<uint16_t, QByteArray>> tlvs(in.failed() ? 0 : count);
  for (auto& [id, value] : tlvs) {
    in.ReadU16(id);
    ReadBuffer16(in, value);
  }
  // The reads above ignore their results and rely on the reader remembering a failure. This check
  // must therefore stay ahead of any use of the values.
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("profiles: unreadable edit from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  // Only the sender's own profile can be edited, and only while the account exists.
  if (uin != request.uin || !AccountExists(request.db, uin)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  // A text is stored as it came or not at all: one that is not UTF-8 refuses the whole edit.
  for (const auto& [id, value] : tlvs) {
    QString text;
    // Only the text fields are checked, and all of them before the transaction starts, so a bad
    // text in the last TLV leaves the earlier ones unstored too. The decoded text is dropped;
    // Apply converts the bytes again.
    if ((id == kIntroduction || id == kHeadUrl || id == kIdentification || id == kEmail) && !DecodeUtf8(value, text)) {
      LogBadRequest("profiles: an edit from %u with field %u not in UTF-8", request.uin, id);
      reply.WriteU8(kResultRefused);
      return;
    }
  }
  Transaction t(request.db);
  // OR IGNORE leaves an existing profile as it is and only adds a missing row for the UPDATEs to
  // work on.
  Statement row = request.db.Prepare("INSERT OR IGNORE INTO profiles (uin) VALUES (?1)");
  row.Bind(1, uin);
  bool ok = row.Run();
  // After the first failure no further field is applied. A field sent twice is applied twice, so
  // the later value stays.
  for (const auto& [id, value] : tlvs) ok = ok && Apply(request.db, uin, id, value);
  // Commit is tried only if all steps succeeded, so an edit is stored whole or reported as failed.
  if (!ok || !t.Commit()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(uin);
}

// Fetch and edit are registered under different commands: the fetch under its own, the edit under
// the shared microblog one.
const HandlerRegistrar kFetch(kProfilesCommand, kFetchSub, HandleFetch);
const HandlerRegistrar kModify(kMicroblogCommand, kModifySub, HandleModify);

}  // namespace

}  // namespace server
