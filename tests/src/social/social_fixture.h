#pragma once
// What the tests of users and relations share: the real host and server in one
// world, a request hook that keeps every request record the plug-in builds,
// callers that note what they hear, and rows put straight into the server.

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "net/api/reply_callback.h"
#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/callback_log.h"
#include "support/request_log.h"
#include "support/test_world.h"
#include "zimo/core/host_core.h"

namespace social_test {

inline constexpr DWORD kSelf = 10001;

using CHeard = support::CCallbackLog;

class CReplies final : public com::Object<ISkribReplyCallback> {
 public:
  struct Call {
    LONG result;
    ComPtr<IMVData> data;
  };
  HRESULT OnReply(LONG result, IMVData* data) override {
    calls.push_back({result, ComPtr<IMVData>(data)});
    if (then) then();
    return S_OK;
  }
  std::vector<Call> calls;
  std::function<void()> then;
};

using support::CRequestLog;

/// More host classes or services for a test, set up before the host starts.
using CoreSetup = std::function<void(zimo::CHostCore&)>;

class SocialTest : public ::testing::Test {
 public:
  static ComPtr<IMVArray> Uins(DWORD first, DWORD count);
  static ComPtr<IMVArray> UinList(std::initializer_list<DWORD> uins);
  static std::vector<DWORD> DWords(IMVArray* array);

 protected:
  explicit SocialTest(CoreSetup setup = {});
  ~SocialTest() override;

  /// The request records of `command`/`sub` built so far, in order.
  std::vector<ComPtr<IMVData>> Requests(WORD command, WORD sub) const;
  int Sent(WORD command, WORD sub) { return world.server().commands().RequestCount(command, sub); }
  template <class C>
  bool Heard(const ComPtr<C>& c, std::size_t n = 1) {
    const bool heard = world.RunUntil([&] { return c->calls.size() >= n; });
    world.Settle();
    return heard;
  }

  /// Accounts `first`, `first + 1`, ... named "u<uin>".
  void AddAccounts(DWORD first, DWORD count);
  void Exec(const char* sql, std::initializer_list<int64_t> values = {});
  void ExecText(const char* sql, int64_t number, const QString& text);
  int64_t ServerValue(const char* sql, std::initializer_list<int64_t> values = {});

  support::TestWorld world{{.start = false}};

 private:
  ComPtr<CRequestLog> requests_;
};

}  // namespace social_test
