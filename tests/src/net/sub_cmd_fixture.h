#pragma once
// What the sub-command tests share: a world whose request hook keeps every
// request the plug-in builds, callback keys that log what they hear, the body
// bytes a codec writes, and rows put straight into the server's tables.

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "echo_pair.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "support/request_log.h"
#include "support/test_world.h"

namespace subcmd_test {

using support::CRequestLog;

class SubCmdTest : public ::testing::Test {
 protected:
  SubCmdTest();
  ~SubCmdTest() override;

  ComPtr<net_test::CKeyLog> Sink(std::string who = "caller") {
    return com::Make<net_test::CKeyLog>(std::move(who), &log_);
  }
  /// Runs until `n` answers have been heard, then lets what follows settle.
  bool Heard(std::size_t n);
  /// The requests of `sub_command` built so far, in order.
  std::vector<ComPtr<IMVData>> Requests(WORD sub_command) const;
  int Sent(WORD sub_command) { return world_.server().commands().RequestCount(0x165, sub_command); }

  /// The bytes that a codec of class C writes for `request`, without the 12-byte header.
  template <class C>
  static MVBuffer Body(IMVData* request) {
    ComPtr<C> codec = com::Make<C>();
    MVBuffer bytes;
    if (!request || FAILED(codec->CodeMVData(request, &bytes)) || bytes.size() < 12) return {};
    return MVBuffer(bytes.begin() + 12, bytes.end());
  }

  void AddAccount(uint32_t uin, const QString& account, const QString& nick);
  uint64_t AddMessage(const server::NewMessage& message);
  /// Runs SQL with numbers bound as ?1, ?2, ...
  void Exec(const char* sql, std::initializer_list<int64_t> values = {});
  /// Adds `more` to what each start of the host sets up beside the request hook.
  void AlsoOnCoreReady(std::function<void(zimo::CHostCore&)> more);

  support::TestWorld world_{{.start = false}};
  std::vector<net_test::Heard> log_;

 private:
  ComPtr<CRequestLog> requests_;
};

/// The uin the world signs in with.
inline constexpr uint32_t kSelf = 10001;

}  // namespace subcmd_test
