#pragma once
// A test program that a test starts again as a process of its own, to be killed or
// watched from outside, runs in a mode: the test names the mode in the child's
// environment, and the program's main then runs that mode alone, in place of the
// tests, and ends with its exit code.
//
//   int SaveUntilKilled();                          // the child's work
//   const support::ChildMode kSaver("saver", &SaveUntilKilled);
//   env.insert(support::kChildModeVariable, "saver");  // in the test that starts it
//   EXPECT_EQ(support::RunAsChild("saver"), 0);          // or: run it to its end
//
// A program with such modes has a main of its own that asks RunChildMode() first.

#include <optional>

namespace support {

/// The environment variable that names the mode of a child.
inline constexpr char kChildModeVariable[] = "SKRIB_TEST_CHILD_MODE";

class ChildMode {
 public:
  using Run = int (*)();
  /// Registers `run` under `name`; made at namespace scope, so that every mode is known before main starts.
  ChildMode(const char* name, Run run);
};

/// Runs the mode that the environment names and gives its exit code; nothing when no mode is named. A name
/// that no mode has is an error of the test that started the child: exit code 2.
std::optional<int> RunChildMode();

/// Starts this program again with `mode` named in its environment, waits for it and gives its exit code; -1
/// when it could not start or did not end by itself.
int RunAsChild(const char* mode);

}  // namespace support
