#include "sub_cmd_fixture.h"

#include "net/api/request_keys.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "zimo/core/host_core.h"

namespace subcmd_test {

SubCmdTest::SubCmdTest() : requests_(com::Make<CRequestLog>()) {
  world_.host().SetOnCoreReady([hook = requests_](zimo::CHostCore& core) { support::AddRequestHook(core, hook); });
  world_.StartHost();
}

SubCmdTest::~SubCmdTest() = default;

void SubCmdTest::AlsoOnCoreReady(std::function<void(zimo::CHostCore&)> more) {
  world_.host().SetOnCoreReady([hook = requests_, more = std::move(more)](zimo::CHostCore& core) {
    support::AddRequestHook(core, hook);
    more(core);
  });
}

bool SubCmdTest::Heard(std::size_t n) {
  const bool heard = world_.RunUntil([&] { return log_.size() >= n; });
  world_.Settle();
  return heard;
}

std::vector<ComPtr<IMVData>> SubCmdTest::Requests(WORD sub_command) const {
  std::vector<ComPtr<IMVData>> out;
  for (const ComPtr<IMVData>& r : requests_->seen) {
    if (r->Value(CmdKey::kSubCmd) == sub_command) out.push_back(r);
  }
  return out;
}

void SubCmdTest::AddAccount(uint32_t uin, const QString& account, const QString& nick) {
  server::Statement insert =
      world_.server().db().Prepare("INSERT OR REPLACE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
  insert.Bind(1, uin).Bind(2, account).Bind(3, nick);
  ASSERT_TRUE(insert.Run());
}

uint64_t SubCmdTest::AddMessage(const server::NewMessage& message) {
  const uint64_t id = server::AddMessage(world_.server().db(), message);
  EXPECT_NE(id, 0u);
  return id;
}

void SubCmdTest::Exec(const char* sql, std::initializer_list<int64_t> values) {
  server::Statement statement = world_.server().db().Prepare(sql);
  int index = 1;
  for (int64_t v : values) statement.Bind(index++, v);
  ASSERT_TRUE(statement.Run()) << sql;
}

}  // namespace subcmd_test
