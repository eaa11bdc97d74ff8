// The server process of the attacks as a test meets it: what it logs under a slip tag fails the test that started it.

#include "attack_peer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace attack {
namespace {

// A stand-in for the server that logs one slip line to the file its environment names, says where it listens and
// waits to be ended.
void StartAServerThatSlips() {
  const std::filesystem::path program =
      std::filesystem::temp_directory_path() / ("slipping_server_" + std::to_string(::getpid()) + ".sh");
  {
    std::ofstream script(program);
    script << "#!/bin/sh\n"
              "printf '%s\\n' '2027-01-01 00:00:00.000 L2 T1 K1 [Corekit|Missing] string \"Attack:Gone\" is not in "
              "the bundle' >> \"$MVLOG_SLIP_FILE\"\n"
              "echo 'listening on 1 2'\n"
              "exec sleep 30\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  {
    ServerProcess server({}, {}, program.string());
    EXPECT_TRUE(server.started()) << server.Errors();
    server.Stop();
  }
  std::filesystem::remove(program);
}

TEST(AttackPeer, ASlipLineOfTheServerFailsTheTestThatStartedIt) {
  EXPECT_NONFATAL_FAILURE(StartAServerThatSlips(),
                          "slipping_server_" + std::to_string(::getpid()) +
                              ".sh logged [Corekit|Missing] string \"Attack:Gone\" is not in the bundle");
}

}  // namespace
}  // namespace attack
