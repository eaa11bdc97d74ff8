// The login permission is asked until one answer succeeds, and never again after that.

#include "data/api/permission_info.h"
#include "permission_fixture.h"
#include "server/handlers/commands.h"
#include "server/transport/controls.h"

namespace permission_test {
namespace {

constexpr WORD kLoginRights = 0xf760;

class LoginPermissionTest : public PermissionTest {};

TEST_F(LoginPermissionTest, AFailedAnswerIsAskedAgainAndASuccessfulOneNever) {
  world.server().controls().Add({kMicroblog, kLoginRights, server::ControlAction::kRefuse, server::kResultMalformed});
  ASSERT_EQ(mgr->FetchLoginPermission(nullptr), S_OK);
  EXPECT_EQ(mgr->FetchLoginPermission(nullptr), S_FALSE) << "one request at a time";
  ASSERT_TRUE(world.RunUntil([&] { return mgr->FetchLoginPermission(nullptr) == S_OK; }));

  ComPtr<IMVData> login;
  ASSERT_TRUE(world.RunUntil([&] { return UtilSkrib::PermissionInfo::QueryLoginPermissionInfo(login.Put(), 0); }));
  world.Settle();
  EXPECT_EQ(mgr->FetchLoginPermission(nullptr), S_FALSE);
  world.Settle();
  EXPECT_EQ(Requests(kMicroblog, kLoginRights), 2);
}

}  // namespace
}  // namespace permission_test
