#pragma once
// The world the searches run in: the demo people, messages and search words on the
// server, and a log of every request the plug-in sends, hooked into the host before
// it starts.
//
//   support::TestWorld world{{.start = false}};
//   ComPtr<CRequestLog> log = com::Make<CRequestLog>();
//   ASSERT_NO_FATAL_FAILURE(StartSearchWorld(world, log));

#include <gtest/gtest.h>

#include <vector>

#include "core/users/api/user_api.h"
#include "server/demo/demo_people.h"
#include "server/demo/demo_search.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "support/request_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "zimo/core/host_core.h"

using support::CRequestLog;

/// Hooks `log` into the host of `world`, which has not started, seeds the searches'
/// demo world, starts the host and waits for the sign-in.
inline void StartSearchWorld(support::TestWorld& world, const ComPtr<CRequestLog>& log) {
  ui::EnsureApp();
  world.host().SetOnCoreReady([log](zimo::CHostCore& core) { support::AddRequestHook(core, log); });
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  ASSERT_TRUE(server::SeedDemoPeople(world.server().db()));
  ASSERT_TRUE(server::SeedDemoSearch(world.server().db()));
  world.StartHost();
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
}
