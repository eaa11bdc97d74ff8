/*
 * Lets a test program run one registered function in place of its tests, in a process of its own.
 * Registrations made before main fill a map by name; RunChildMode runs the one that the
 * environment names, and RunAsChild starts the same executable with that name set. The exit code
 * carries the result back.
 */
#include "support/child_mode.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/corekit/mv_log.h"
#include "support/slips/logged_slips.h"

namespace support {
namespace {

constexpr int kUnknownMode = 2;

std::map<std::string, ChildMode::Run>& Modes() {
  // Built on first use, so registrations in other source files may run in any order before main.
  static std::map<std::string, ChildMode::Run> modes;
  return modes;
}

}  // namespace

ChildMode::ChildMode(const char* name, Run run) { Modes()[name] = run; }

std::optional<int> RunChildMode() {
  const char* name = std::getenv(kChildModeVariable);
  if (!name || !*name) return std::nullopt;
  const auto mode = Modes().find(name);
  if (mode == Modes().end()) {
    std::fprintf(stderr, "%s names no mode of this program: %s\n", kChildModeVariable, name);
    return kUnknownMode;
  }
  const int code = mode->second();
  // A fixture that failed through GoogleTest's assertions outside any test fails the child too.
  return code == 0 && ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed() ? 1 : code;
}

int RunAsChild(const char* mode) {
  std::vector<std::string> env;
  const std::string slip_entry = std::string(Util::Log::kSlipFileVariable) + "=";
  for (char** e = environ; *e; ++e) {
    if (!std::string_view(*e).starts_with(slip_entry)) env.emplace_back(*e);
  }
  env.push_back(std::string(kChildModeVariable) + "=" + mode);
  // Made before the spawn because the child needs its file name.
  ChildSlips slips(std::string("the child ") + mode);  // read once it has ended
  env.push_back(slip_entry + slips.file());
  std::vector<char*> envp;
  // These pointers reach into the strings of env, which must not change from here until the spawn.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace support
