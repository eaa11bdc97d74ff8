// The check that fails a test on each slip line (a missing string, a record field read as another type) that the
// test met: in its own process, and in the programs it started, which log at their own level to their own files.

#include "support/slips/logged_slips.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_log.h"
#include "platform/corekit/string_bundle.h"
#include "support/child_mode.h"
#include "support/child_program.h"
#include "support/test_world.h"

namespace {

using namespace std::chrono_literals;

void AskMissingString() { MVStringBundle::LoadStringW(u"Slips:NotInTheBundle"); }

TEST(LoggedSlips, AStringMissingFromTheBundleFailsTheTestThatAskedIt) {
  EXPECT_NONFATAL_FAILURE(AskMissingString(),
                          "the test's process logged [Corekit|Missing] string \"Slips:NotInTheBundle\" is not in "
                          "the bundle");
}

// A program as the host runs it: its own log file, at the release level that keeps no line of the slips' level.
void LogAsAHost(const char* name) {
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() / ("slips_host_" + std::to_string(::getpid()) + ".log");
  Util::Log::SetLogFile(Util::Convert::Utf8ToWS(log.string()));
  Util::Log::SetLevel(2);
  MVStringBundle::LoadStringW(Util::Convert::Utf8ToWS(name).c_str());
#ifndef NDEBUG
  auto rec = Util::Data::CreateMVData();
  rec->SetAs(u"bVip", BOOL{1});
  bool vip = false;
  rec->GetAs(u"bVip", &vip);
#endif
  Util::Log::CloseLogFile();
  std::filesystem::remove(log);
}

int LogOneMissingString() {
  Util::Log::SetLogFile(u"");
  Util::Log::SetLevel(2);
  MVStringBundle::LoadStringW(u"Slips:NotInTheChildsBundle");
  return 0;
}
const support::ChildMode kOneMissing("log_one_missing_string", &LogOneMissingString);

// Logs, says so and waits to be ended: what a program met before it is killed still fails the test.
int SlipAndWait() {
  LogAsAHost("Slips:NotInTheHostsBundle");
  std::printf("slipped\n");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(1s);
}
const support::ChildMode kSlipAndWait("slip_and_wait", &SlipAndWait);

void RunChildThatMissesAString() { EXPECT_EQ(support::RunAsChild("log_one_missing_string"), 0); }

TEST(LoggedSlips, ALineOfAChildFailsTheTestThatStartedItWithTheLine) {
  EXPECT_NONFATAL_FAILURE(RunChildThatMissesAString(),
                          "the child log_one_missing_string logged [Corekit|Missing] string "
                          "\"Slips:NotInTheChildsBundle\" is not in the bundle");
}

TEST(LoggedSlips, AProgramsLinesAreReadWhenItIsStoppedAndATestMayExpectThem) {
  support::TempFolder folder;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(support::kChildModeVariable, "slip_and_wait");
  support::ExpectedSlips slips;
  support::ChildProgram program;
  ASSERT_TRUE(program.Start("/proc/self/exe", {}, env, folder.path() / "out.log"));
  ASSERT_FALSE(program.WaitForLine("slipped", 30s).isEmpty()) << program.Tail();
  EXPECT_FALSE(program.Stop(10s)) << "ended by the signal";
  EXPECT_TRUE(slips.Saw(u"[Corekit|Missing] string \"Slips:NotInTheHostsBundle\" is not in the bundle"))
      << slips.count();
#ifndef NDEBUG
  EXPECT_TRUE(slips.Saw(u"[Corekit|MVData] field \"bVip\" read as type 1 holds type 7")) << slips.count();
  EXPECT_EQ(slips.count(), 2u);
#else
  EXPECT_EQ(slips.count(), 1u);
#endif
}

}  // namespace
