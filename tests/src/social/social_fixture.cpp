/*
 * Brings up the host and server for a test and lets it write and read the server's tables
 * directly, past the host. The order in the constructor matters: the hook and the optional setup
 * are registered first, then the user's own account is stored, and only then does the host start.
 * From there on the hook's log grows with each request, and the tests filter it by command.
 */
#include "social_fixture.h"

#include "net/api/request_keys.h"
#include "zimo/core/host_core.h"

namespace social_test {

SocialTest::SocialTest(CoreSetup setup) : requests_(com::Make<CRequestLog>()) {
  // Hook and setup are captured by value because the callback is kept beyond this statement, while
  // the parameter ends with the constructor.
  world.host().SetOnCoreReady([hook = requests_, setup](zimo::CHostCore& core) {
    support::AddRequestHook(core, hook);
    if (setup) setup(core);
  });
  AddAccounts(kSelf, 1);
  world.StartHost();
}

SocialTest::~SocialTest() = default;

std::vector<ComPtr<IMVData>> SocialTest::Requests(WORD command, WORD sub) const {
  std::vector<ComPtr<IMVData>> out;
  for (const ComPtr<IMVData>& r : requests_->seen) {
    if (r->Value(CmdKey::kSubCmd) == sub && r->Value(kCsCmdNo) == command) out.push_back(r);
  }
  return out;
}

void SocialTest::AddAccounts(DWORD first, DWORD count) {
  server::Database& db = world.server().db();
  server::Transaction t(db);
  // An account already present is left as it is, so ranges may overlap. The one statement is reset
  // after each run before new values are bound.
  server::Statement insert = db.Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
  for (DWORD uin = first; uin < first + count; ++uin) {
    insert.Bind(1, uin).Bind(2, QStringLiteral("u%1").arg(uin)).Bind(3, QStringLiteral("nick%1").arg(uin));
    ASSERT_TRUE(insert.Run());
    insert.Reset();
  }
  ASSERT_TRUE(t.Commit());
}

void SocialTest::Exec(const char* sql, std::initializer_list<int64_t> values) {
  server::Statement statement = world.server().db().Prepare(sql);
  int index = 1;
  for (int64_t v : values) statement.Bind(index++, v);
  ASSERT_TRUE(statement.Run()) << sql;
}

void SocialTest::ExecText(const char* sql, int64_t number, const QString& text) {
  server::Statement statement = world.server().db().Prepare(sql);
  // The number is always ?1 and the text ?2, wherever they stand in the SQL.
  statement.Bind(1, number).Bind(2, text);
  ASSERT_TRUE(statement.Run()) << sql;
}

int64_t SocialTest::ServerValue(const char* sql, std::initializer_list<int64_t> values) {
  server::Statement s = world.server().db().Prepare(sql);
  int index = 1;
  for (int64_t v : values) s.Bind(index++, v);
  // No row gives -1, which cannot be told from a stored -1.
  return s.Step() ? s.ColumnInt(0) : -1;
}

ComPtr<IMVArray> SocialTest::Uins(DWORD first, DWORD count) {
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  for (DWORD uin = first; uin < first + count; ++uin) uins->Append(uin);
  return uins;
}

ComPtr<IMVArray> SocialTest::UinList(std::initializer_list<DWORD> list) {
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  for (DWORD uin : list) uins->Append(uin);
  return uins;
}

std::vector<DWORD> SocialTest::DWords(IMVArray* array) {
  std::vector<DWORD> out;
  // A null array gives an empty list, and an element that cannot be read as a DWORD is skipped, so
  // the result can be shorter than the array.
  for (DWORD i = 0; array && i < array->GetCount(); ++i) {
    DWORD v = 0;
    if (array->GetAt(i, &v)) out.push_back(v);
  }
  return out;
}

}  // namespace social_test
