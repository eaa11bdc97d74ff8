// The user search: accounts by a part of their nick or account id, narrowed by the condition items the request
// carries (birthday, constellation, industry, school, company, home and current area, gender, tag, relation).
// Each item's value must have its exact layout; anything else is refused as unreadable.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/search_reply.h"
#include "server/handlers/search_text.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <variant>
#include <vector>

namespace server {

namespace {

constexpr uint16_t kUserSearchSub = 0xf712;
constexpr uint32_t kMaxPageSize = 50;
constexpr uint32_t kDefaultPageSize = 15;
constexpr qsizetype kRequestReserveBytes = 30;

// Condition items.
enum : uint16_t {
  kItemConstellation = 4,
  kItemSchool = 5,
  kItemIndustry = 6,
  kItemCompany = 7,
  kItemHomeArea = 8,
  kItemGender = 9,
  kItemArea = 10,
  kItemTag = 11,
  kItemBirthday = 12,
  kItemRelation = 15,
  kItemEntrance = 16,
};

// What the user search knows of an account beyond its profile: home area, industry, school and tags.
const SchemaRegistrar kSchema("user_search", R"sql(
  CREATE TABLE IF NOT EXISTS user_facts (
    uin INTEGER PRIMARY KEY,
    home_country INTEGER NOT NULL DEFAULT 0,
    home_province INTEGER NOT NULL DEFAULT 0,
    home_city INTEGER NOT NULL DEFAULT 0,
    industry_id INTEGER NOT NULL DEFAULT 0,
    school_id INTEGER NOT NULL DEFAULT 0,
    academy_id INTEGER NOT NULL DEFAULT 0);
  CREATE TABLE IF NOT EXISTS user_search_tags (
    uin INTEGER NOT NULL,
    tag TEXT NOT NULL,
    PRIMARY KEY (uin, tag));
)sql");

using Value = std::variant<int64_t, QString>;

struct UserQuery {
  QStringList where;
  std::vector<Value> values;

  void Add(const QString& condition, std::initializer_list<Value> bound) {
    QString c = condition;
    for (const Value& v : bound) {
      values.push_back(v);
      c = c.arg(QStringLiteral("?%1").arg(values.size()));
    }
    where << c;
  }
};

// A text item: UTF-8 ended by one zero byte.
bool ReadText(const QByteArray& value, QString& out) {
  if (value.isEmpty() || value.back() != '\0' || value.indexOf('\0') != value.size() - 1) return false;
  return DecodeUtf8(QByteArrayView(value).chopped(1), out);
}

// Country, province and city columns matched by the non-zero codes given, in that order.
bool ReadArea(ByteReader& in, qsizetype size, const char* const columns[3], UserQuery& q) {
  if (size == 0 || size > 12 || size % 4 != 0) return false;
  for (int i = 0; !in.AtEnd(); ++i) {
    uint32_t code = 0;
    if (!in.ReadU32(code) || code == 0) return false;
    q.Add(QStringLiteral("%1 = %2").arg(QLatin1String(columns[i]), QStringLiteral("%1")), {int64_t{code}});
  }
  return true;
}

bool ReadItem(uint16_t id, const QByteArray& value, uint32_t self, UserQuery& q) {
  static const char* const kArea[3] = {"p.country", "p.province", "p.city"};
  static const char* const kHome[3] = {"f.home_country", "f.home_province", "f.home_city"};
  ByteReader in(value);
  uint32_t a = 0, b = 0, c = 0;
  uint16_t version = 0;
  uint8_t kind = 0;
  QString text;
  switch (id) {
    case kItemBirthday:
      if (!in.ReadU32(a) || !in.ReadU32(b) || !in.ReadU32(c) || !in.AtEnd()) return false;
      if (a) q.Add(QStringLiteral("p.birth_year = %1"), {int64_t{a}});
      if (b) q.Add(QStringLiteral("p.birth_month = %1"), {int64_t{b}});
      if (c) q.Add(QStringLiteral("p.birth_day = %1"), {int64_t{c}});
      return true;
    case kItemConstellation:
      if (!in.ReadU32(a) || !in.AtEnd() || a < 1 || a > 12) return false;
      q.Add(QStringLiteral("d.constellation = %1"), {int64_t{a}});
      return true;
    case kItemIndustry:
      if (!in.ReadU16(version) || !in.ReadU32(a) || !in.AtEnd() || version == 0) return false;
      q.Add(QStringLiteral("f.industry_id = %1"), {int64_t{a}});
      return true;
    case kItemSchool:
      if (!in.ReadU16(version) || !in.ReadU32(a) || !in.ReadU32(b) || !in.AtEnd() || version == 0) return false;
      q.Add(QStringLiteral("f.school_id = %1"), {int64_t{a}});
      if (b) q.Add(QStringLiteral("f.academy_id = %1"), {int64_t{b}});
      return true;
    case kItemCompany:
      if (!ReadText(value, text)) return false;
      q.Add(QStringLiteral("EXISTS (SELECT 1 FROM work_entries w WHERE w.uin = a.uin AND w.company LIKE %1 "
                           "ESCAPE '\\')"),
            {LikePattern(text)});
      return true;
    case kItemHomeArea:
      return ReadArea(in, value.size(), kHome, q);
    case kItemArea:
      return ReadArea(in, value.size(), kArea, q);
    case kItemGender:
      if (!in.ReadU32(a) || !in.AtEnd() || a == 0) return false;
      q.Add(QStringLiteral("p.gender = %1"), {int64_t{a}});
      return true;
    case kItemTag:
      if (!ReadText(value, text)) return false;
      q.Add(QStringLiteral("EXISTS (SELECT 1 FROM user_search_tags t WHERE t.uin = a.uin AND t.tag = %1)"), {text});
      return true;
    case kItemRelation:
      // The relation kind is not narrowed on; the uin must be the sender's own.
      return in.ReadU8(kind) && in.ReadU32(a) && in.AtEnd() && a == self;
    case kItemEntrance: {
      uint64_t stamp = 0;
      return in.ReadU64(stamp) && in.AtEnd() && stamp != 0;
    }
    default:
      return false;
  }
}

void Bind(Statement& s, const std::vector<Value>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    if (const int64_t* n = std::get_if<int64_t>(&values[i])) {
      s.Bind(index, *n);
    } else {
      s.Bind(index, std::get<QString>(values[i]));
    }
  }
}

void HandleUserSearch(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  QString keyword, position;
  uint32_t per_page = 0, page = 0;
  uint16_t search_type = 0, option = 0, result_type = 0, items = 0;
  uint8_t sort_type = 0;
  QByteArray reserve;
  in.ReadString16(keyword);
  in.ReadU32(per_page);
  in.ReadU32(page);
  in.ReadU16(search_type);
  in.ReadU8(sort_type);
  in.ReadU16(option);
  in.ReadU16(result_type);
  in.ReadString8(position);
  in.ReadBytes(kRequestReserveBytes, reserve);
  in.ReadU16(items);
  UserQuery q;
  bool ok = !in.failed();
  for (uint16_t i = 0; ok && i < items; ++i) {
    uint16_t id = 0, length = 0;
    QByteArray value;
    ok = in.ReadU16(id) && in.ReadU16(length) && in.ReadBytes(length, value) && ReadItem(id, value, request.uin, q);
  }
  if (!ok || in.failed() || !in.AtEnd() || reserve.count('\0') != reserve.size()) {
    LogBadRequest("user search: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  keyword = keyword.trimmed();
  if ((keyword.isEmpty() && q.where.isEmpty()) || page == 0 || per_page > kMaxPageSize) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("E_ARGS"));
    return;
  }
  if (per_page == 0) per_page = kDefaultPageSize;
  if (!keyword.isEmpty())
    q.Add(QStringLiteral("(a.nick LIKE %1 ESCAPE '\\' OR a.account_id LIKE %2 ESCAPE '\\')"),
          {LikePattern(keyword), LikePattern(keyword)});

  const QString from =
      QStringLiteral(
          " FROM accounts a LEFT JOIN profiles p ON p.uin = a.uin LEFT JOIN profile_details d ON d.uin = a.uin "
          "LEFT JOIN user_facts f ON f.uin = a.uin WHERE a.uin != %1 AND ")
          .arg(request.uin) +
      q.where.join(QStringLiteral(" AND "));
  Statement count = request.db.Prepare((QStringLiteral("SELECT COUNT(*)") + from).toUtf8().constData());
  Bind(count, q.values);
  const int64_t total = count.Step() ? count.ColumnInt(0) : 0;
  const QString page_sql =
      QStringLiteral("SELECT a.uin") + from +
      QStringLiteral(" ORDER BY a.uin LIMIT %1 OFFSET %2").arg(per_page).arg(int64_t{per_page} * (page - 1));
  Statement rows = request.db.Prepare(page_sql.toUtf8().constData());
  Bind(rows, q.values);
  std::vector<uint32_t> uins;
  while (rows.Step()) uins.push_back(static_cast<uint32_t>(rows.ColumnInt(0)));
  if (!count.ok() || !rows.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  WriteResultPage(reply, total, page, per_page, uins);
  WriteParticiple(reply, keyword);
}

const HandlerRegistrar kUserSearch(kMicroblogCommand, kUserSearchSub, HandleUserSearch);

}  // namespace

}  // namespace server
