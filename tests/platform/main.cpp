// The platform tests; or, when one of them started this program as its child, that child's mode alone.

#include <gtest/gtest.h>

#include <optional>

#include "support/child_mode.h"

int main(int argc, char** argv) {
  if (const std::optional<int> code = support::RunChildMode()) return *code;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
