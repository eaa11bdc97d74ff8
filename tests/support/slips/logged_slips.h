#pragma once
// Every test program fails a test that met a line of the log's slip tags (Util::Log::IsSlip: a string missing from
// the bundle, a record field read as another type than it holds, the size of an element read while it is not laid
// out), logged by its own process or by a program it started: the line nearly always shows a fault. A test meant to
// meet such lines takes them over for a while:
//
//   support::ExpectedSlips slips;
//   EXPECT_FALSE(record->Get(Key<DWORD>{u"strNick"}, &uin));
//   EXPECT_EQ(slips.count(), 1u);
//
// A program that the test starts writes its slip lines to a file of its own, which ChildSlips names in its
// environment (ChildProgram and RunAsChild do so for every program they start):
//
//   support::ChildSlips slips("skrib-server");
//   env.insert(Util::Log::kSlipFileVariable, QString::fromStdString(slips.file()));
//   ... start it, stop it; slips.Collect() or the end of the test fails the test on each line ...

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace support {

/// While it lives, the slips logged go to it and fail no test.
class ExpectedSlips {
 public:
  ExpectedSlips();
  ~ExpectedSlips();
  ExpectedSlips(const ExpectedSlips&) = delete;
  ExpectedSlips& operator=(const ExpectedSlips&) = delete;

  /// The lines taken so far, each as "[tag] text".
  std::vector<std::u16string> lines() const;
  std::size_t count() const { return lines().size(); }
  /// Whether a line taken holds `part`.
  bool Saw(std::u16string_view part) const;
};

/// The slip lines of a program the test started, in a file under the temporary folder (removed with the object).
/// Collect(), the end of each test and the object's end read what came since; each line fails the running test
/// as one of the test's own process does.
class ChildSlips {
 public:
  /// `who` names the program in the failures.
  explicit ChildSlips(std::string who);
  ~ChildSlips();
  ChildSlips(const ChildSlips&) = delete;
  ChildSlips& operator=(const ChildSlips&) = delete;

  /// The file to name in the program's environment under Util::Log::kSlipFileVariable.
  const std::string& file() const { return file_; }
  void Collect();

 private:
  std::string who_;
  std::string file_;
  std::uintmax_t read_ = 0;  // bytes of the file taken so far
};

}  // namespace support
