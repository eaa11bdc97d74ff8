#pragma once
// The permission manager in the real host against the real server, with callers
// that note what they hear.

#include <gtest/gtest.h>

#include <vector>

#include "data/permission/api/permission_mgr.h"
#include "platform/com/object.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/callback_log.h"
#include "support/test_world.h"

namespace permission_test {

using CHeard = support::CCallbackLog;

class CReplies final : public com::Object<ISkribReplyCallback> {
 public:
  struct Call {
    LONG result;
    ComPtr<IMVData> data;
  };
  HRESULT OnReply(LONG result, IMVData* data) override {
    calls.push_back({result, data});
    return S_OK;
  }
  std::vector<Call> calls;
};

inline constexpr DWORD kSelf = 10001;
inline constexpr WORD kMicroblog = 0x165;

class PermissionTest : public ::testing::Test {
 protected:
  support::TestWorld world;
  ComPtr<ISkribPermissionMgr> mgr = world.Service<ISkribPermissionMgr>();

  /// Accounts `first`, `first + 1`, ... that the server answers for.
  void AddAccounts(DWORD first, DWORD count) {
    server::Database& db = world.server().db();
    server::Transaction t(db);
    server::Statement insert = db.Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    for (DWORD uin = first; uin < first + count; ++uin) {
      insert.Bind(1, uin).Bind(2, QString::number(uin)).Bind(3, QStringLiteral("user"));
      ASSERT_TRUE(insert.Run());
      insert.Reset();
    }
    ASSERT_TRUE(t.Commit());
  }

  /// A value the server keeps for an account.
  void ServerHas(DWORD uin, int type, DWORD value) {
    server::Statement s = world.server().db().Prepare("INSERT OR REPLACE INTO permissions VALUES (?1, ?2, ?3)");
    s.Bind(1, uin).Bind(2, type).Bind(3, value);
    ASSERT_TRUE(s.Run());
  }

  int64_t ServerValue(const char* sql) {
    server::Statement s = world.server().db().Prepare(sql);
    return s.Step() ? s.ColumnInt(0) : -1;
  }

  int Requests(WORD command, WORD sub) { return world.server().commands().RequestCount(command, sub); }

  template <class C>
  bool Heard(const ComPtr<C>& c, std::size_t n = 1) {
    return world.RunUntil([&] { return c->calls.size() >= n; });
  }

  static ComPtr<IMVArray> Uins(DWORD first, DWORD count) {
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    for (DWORD uin = first; uin < first + count; ++uin) uins->Append(uin);
    return uins;
  }
};

}  // namespace permission_test
