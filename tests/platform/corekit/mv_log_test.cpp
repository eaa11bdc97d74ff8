/*
 * Drives the log against a real file under the temp directory and compares the bytes read back. A
 * line goes in through Write or MVLog_DoMVLogW, and a close, a flush or a short wait comes before
 * the final read, since lines are gathered before they reach the file. The log file, the two
 * levels and the watcher are shared by the whole process, so a test that changes them puts them
 * back before it ends. Seen gathers what the watcher is handed, to compare with what the file
 * holds.
 */
#include "platform/corekit/mv_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/corekit/convert.h"

namespace {

// A file that cannot be opened gives an empty string rather than a failure, so a polling loop may
// call this before the file exists.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Seen {
  std::vector<std::u16string> texts;
  std::vector<std::u16string> tags;
};

// Tag and text arrive as views, so they are copied into owned strings that can be read after the
// logging call has returned.
void Watch(void* context, const MVLogRecord&, std::u16string_view tag, std::u16string_view text) {
  auto* seen = static_cast<Seen*>(context);
  seen->tags.emplace_back(tag);
  seen->texts.emplace_back(text);
}

TEST(MVLog, WritesStampedLinesToTheFileTheHostSet) {
  auto dir = std::filesystem::temp_directory_path() / ("mvlog_" + std::to_string(::getpid()));
  // Neither directory of this path is created here, so the test also needs the log to make the
  // missing parents.
  auto file = dir / "profile" / "skrib.log";
  std::string path = file.string();
  ASSERT_TRUE(Util::Log::SetLogFile(Util::Convert::Utf8ToWS(path)));
  Seen seen;
  Util::Log::SetWatcher(&Watch, &seen);

  MVLogRecord rec;
  rec.level = 3;
  rec.thread_id = 77;
  rec.tick = 1234;
  // Time zero prints as 1970-01-01 00:00:00Z; with the other fields fixed too, the whole line can
  // be compared.
  rec.time = 0;
  rec.perf_counter = 999;  // below level 4 the counter is not written
  MVLog_DoMVLogW(&rec, u"Skrib|CsCmd", u"sent %lu bytes to %s", DWORD{12}, u"\u670D\u52A1");
  rec.level = 4;
  MVLog_DoMVLogW(&rec, u"Skrib|Perf", u"two\nlines");
  // The value is 8589934592, past 32 bits; its low 32 bits are zero, so a narrower read would
  // print 0.
  Util::Log::Write(2, u"Skrib|Stamp", u"%I64u", UINT64{1} << 33);
  // The watcher holds a pointer to the local seen, so it is taken off before that goes out of
  // scope.
  Util::Log::SetWatcher(nullptr, nullptr);
  Util::Log::CloseLogFile();

  std::string text = ReadAll(file);
  EXPECT_NE(text.find("1970-01-01 00:00:00Z L3 T77 K1234 [Skrib|CsCmd] sent 12 bytes to \xE6\x9C\x8D\xE5\x8A\xA1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("L4 T77 K1234 P999 [Skrib|Perf] two\\nlines\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Skrib|Stamp] 8589934592\n"), std::string::npos) << text;
  // One line break for each of three records: the one inside "two\nlines" is written as a
  // backslash and an n, while the watcher gets it unescaped.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);

  ASSERT_EQ(seen.texts.size(), 3u);
  EXPECT_EQ(seen.texts[1], u"two\nlines");
  EXPECT_EQ(seen.tags[2], u"Skrib|Stamp");

  MVLogRecord stamped = Util::Log::StampRecord(4);
  EXPECT_NE(stamped.tick, 0u);
  EXPECT_NE(stamped.perf_counter, 0u);
  EXPECT_EQ(Util::Log::StampRecord(3).perf_counter, 0u);
  std::filesystem::remove_all(dir);
}

// Lines are gathered, but one that nothing follows still reaches the file soon, and a
// flush writes what was gathered at once.
TEST(MVLog, GatheredLinesReachTheFileWithoutAClose) {
  auto dir = std::filesystem::temp_directory_path() / ("mvlog_soon_" + std::to_string(::getpid()));
  auto file = dir / "skrib.log";
  ASSERT_TRUE(Util::Log::SetLogFile(Util::Convert::Utf8ToWS(file.string())));
  Util::Log::Write(3, u"Skrib|Soon", u"first");
  const auto start = std::chrono::steady_clock::now();
  // No flush or close is called here, so the log has to write the line by itself; five seconds is
  // the limit before the check below fails.
  while (ReadAll(file).find("[Skrib|Soon] first\n") == std::string::npos &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(ReadAll(file).find("[Skrib|Soon] first\n"), std::string::npos);

  for (int i = 0; i < 500; ++i) Util::Log::Write(3, u"Skrib|Soon", u"line %d", i);
  Util::Log::Flush();
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find("[Skrib|Soon] line 499\n"), std::string::npos);
  // The 500 numbered lines plus "first" make 501, so none was lost or written twice.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 501);
  Util::Log::CloseLogFile();
  std::filesystem::remove_all(dir);
}

// A release host keeps the trace out of its file and sends its errors to the terminal as well.
TEST(MVLog, LinesAboveTheLevelAreNotWrittenAndErrorsGoToStandardErrorToo) {
  auto dir = std::filesystem::temp_directory_path() / ("mvlog_level_" + std::to_string(::getpid()));
  auto file = dir / "zimo.log";
  ASSERT_TRUE(Util::Log::SetLogFile(Util::Convert::Utf8ToWS(file.string())));
  Seen seen;
  Util::Log::SetWatcher(&Watch, &seen);
  Util::Log::SetLevel(2);
  Util::Log::SetEchoLevel(1);
  ::testing::internal::CaptureStderr();
  for (int level : {1, 2, 3, 4}) Util::Log::Write(level, u"Skrib|Level", u"line at %d", level);
  const std::string terminal = ::testing::internal::GetCapturedStderr();
  // INT_MAX lets all levels into the file again and -1 lies below the levels used here, so later
  // tests start without a filter or an echo.
  Util::Log::SetLevel(INT_MAX);
  Util::Log::SetEchoLevel(-1);
  Util::Log::SetWatcher(nullptr, nullptr);
  Util::Log::CloseLogFile();

  const std::string text = ReadAll(file);
  EXPECT_NE(text.find("line at 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("line at 2\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("line at 3"), std::string::npos) << text;
  EXPECT_EQ(text.find("line at 4"), std::string::npos) << text;
  EXPECT_NE(terminal.find("[Skrib|Level] line at 1\n"), std::string::npos) << terminal;
  EXPECT_EQ(terminal.find("line at 2"), std::string::npos) << terminal;
  // Whoever watches for missing resources still sees every line.
  EXPECT_EQ(seen.texts.size(), 4u);
  std::filesystem::remove_all(dir);
}

}  // namespace
