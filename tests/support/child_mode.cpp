#include "support/child_mode.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace support {
namespace {

constexpr int kUnknownMode = 2;

std::map<std::string, ChildMode::Run>& Modes() {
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

}  // namespace support
