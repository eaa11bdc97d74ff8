#include "support/slips/logged_slips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_log.h"

namespace support {

namespace {

bool IsSlip(std::u16string_view tag) { return tag == Util::Log::kTagTypeMismatch; }

// Lines come from any thread of the test's process.
struct Taken {
  std::mutex mutex;
  int expecting = 0;
  std::vector<std::u16string> lines;
};
Taken& TakenSlips() {
  static Taken taken;
  return taken;
}

void Watch(void*, const MVLogRecord&, std::u16string_view tag, std::u16string_view text) {
  if (!IsSlip(tag)) return;
  std::u16string line = u"[" + std::u16string(tag) + u"] " + std::u16string(text);
  {
    Taken& t = TakenSlips();
    std::lock_guard lock(t.mutex);
    if (t.expecting > 0) {
      t.lines.push_back(std::move(line));
      return;
    }
  }
  if (!::testing::UnitTest::GetInstance()->current_test_info()) return;
  ADD_FAILURE() << "the test's process logged " << Util::Convert::Utf8FromWS(line);
}

// A test that watches the log itself sets a watcher of its own and removes it after: each test starts with this one.
class SlipCheck final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { Util::Log::SetWatcher(&Watch, nullptr); }
};

[[maybe_unused]] const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SlipCheck);  // gtest owns it
  return true;
}();

}  // namespace

ExpectedSlips::ExpectedSlips() {
  Taken& t = TakenSlips();
  std::lock_guard lock(t.mutex);
  if (t.expecting++ == 0) t.lines.clear();
}

ExpectedSlips::~ExpectedSlips() {
  Taken& t = TakenSlips();
  std::lock_guard lock(t.mutex);
  --t.expecting;
}

std::vector<std::u16string> ExpectedSlips::lines() const {
  Taken& t = TakenSlips();
  std::lock_guard lock(t.mutex);
  return t.lines;
}

bool ExpectedSlips::Saw(std::u16string_view part) const {
  const std::vector<std::u16string> taken = lines();
  return std::any_of(taken.begin(), taken.end(),
                     [&](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
}

}  // namespace support
