#include "support/slips/logged_slips.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_log.h"

namespace support {

namespace {

// Lines come from any thread of the test's process.
struct Taken {
  std::mutex mutex;
  int expecting = 0;
  std::vector<std::u16string> lines;
  std::set<ChildSlips*> children;  // read at the end of each test
};
Taken& TakenSlips() {
  static Taken taken;
  return taken;
}

// `line` is "[tag] text"; `who` logged it. A line of the test's own process outside any test fails nothing; one of
// a program it started fails the test program then.
void Met(std::u16string line, const std::string& who, bool in_test_only) {
  {
    Taken& t = TakenSlips();
    std::lock_guard lock(t.mutex);
    if (t.expecting > 0) {
      t.lines.push_back(std::move(line));
      return;
    }
  }
  if (in_test_only && !::testing::UnitTest::GetInstance()->current_test_info()) return;
  ADD_FAILURE() << who << " logged " << Util::Convert::Utf8FromWS(line);
}

void Watch(void*, const MVLogRecord&, std::u16string_view tag, std::u16string_view text) {
  if (!Util::Log::IsSlip(tag)) return;
  Met(u"[" + std::u16string(tag) + u"] " + std::u16string(text), "the test's process", true);
}

// A test that watches the log itself sets a watcher of its own and removes it after: each test starts with this one.
// A program the test started and that still runs has its lines read as the test ends, while they still fail it.
class SlipCheck final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { Util::Log::SetWatcher(&Watch, nullptr); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::set<ChildSlips*> children;
    {
      Taken& t = TakenSlips();
      std::lock_guard lock(t.mutex);
      children = t.children;
    }
    for (ChildSlips* child : children) child->Collect();
  }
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

ChildSlips::ChildSlips(std::string who) : who_(std::move(who)) {
  static std::atomic<int> made{0};
  file_ = (std::filesystem::temp_directory_path() /
           ("slips_" + std::to_string(::getpid()) + "_" + std::to_string(made++) + ".log"))
              .string();
  std::error_code ec;
  std::filesystem::remove(file_, ec);  // left by a program of this id long gone
  Taken& t = TakenSlips();
  std::lock_guard lock(t.mutex);
  t.children.insert(this);
}

ChildSlips::~ChildSlips() {
  {
    Taken& t = TakenSlips();
    std::lock_guard lock(t.mutex);
    t.children.erase(this);
  }
  Collect();
  std::error_code ec;
  std::filesystem::remove(file_, ec);
}

void ChildSlips::Collect() {
  std::ifstream in(file_, std::ios::binary);
  if (!in || !in.seekg(static_cast<std::streamoff>(read_))) return;
  std::string line;
  // A line without its end is still being written: it is read next time.
  while (std::getline(in, line) && !in.eof()) {
    read_ += line.size() + 1;
    // The log's stamp holds no bracket: the line from its tag on, as the test's own lines are given.
    const std::size_t tag = line.find('[');
    Met(Util::Convert::Utf8ToWS(tag == std::string::npos ? line : line.substr(tag)), who_, false);
  }
}

}  // namespace support
