/*
 * Checks what a log line carries by the time a watcher sees it, and that plug-in strings are
 * looked up under the plug-in's name. LogTest collects the lines through a process-wide watcher,
 * and the strings test fills and clears a process-wide bundle, so both must clean up after
 * themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/api/log.h"
#include "core/api/strings.h"
#include "fake_core.h"
#include "platform/corekit/mv_log.h"
#include "platform/corekit/string_bundle.h"

namespace {

// Owns its strings, because the watcher gets only views of the tag and text.
struct Line {
  MVLogRecord record;
  std::u16string tag, text;
};

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Util::Log::SetWatcher(
        [](void* self, const MVLogRecord& r, std::u16string_view tag, std::u16string_view text) {
          static_cast<LogTest*>(self)->lines_.push_back({r, std::u16string(tag), std::u16string(text)});
        },
        this);
  }
  // Without this the watcher would keep a pointer to a destroyed fixture.
  void TearDown() override { Util::Log::SetWatcher(nullptr, nullptr); }

  std::vector<Line> lines_;
};

TEST_F(LogTest, StampsTheLineAndFormatsWideArguments) {
  // Both numbers are the largest of their width, 32 and 64 bits; read as signed or cut short, they
  // would print differently.
  SKLOG(3, u"Skrib|CsCmd", u"send %s failed %lu, id %I64u", u"请求", 4294967295u, 18446744073709551615ull);
  SKLOG(4, u"Skrib|Image", u"%s", CMVStringW(u"text made for the line"));
  SKLOG(3, u"Skrib|Head", u"%s %d", static_cast<const char16_t*>(nullptr), 7);
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_EQ(lines_[0].tag, u"Skrib|CsCmd");
  EXPECT_EQ(lines_[0].text, u"send 请求 failed 4294967295, id 18446744073709551615");
  EXPECT_EQ(lines_[0].record.level, 3);
  // The record holds these fixed words, not the real names of the source file and function.
  EXPECT_STREQ(lines_[0].record.file, "file");
  EXPECT_STREQ(lines_[0].record.function, "func");
  EXPECT_GT(lines_[0].record.line, 0u);
  EXPECT_NE(lines_[0].record.tick, 0u);
  EXPECT_GT(lines_[0].record.time, 0);
  EXPECT_EQ(lines_[0].record.perf_counter, 0u);  // only from level 4 on
  EXPECT_NE(lines_[1].record.perf_counter, 0u);
  EXPECT_EQ(lines_[1].text, u"text made for the line");
  EXPECT_EQ(lines_[2].text, u"(null) 7");
}

TEST(PluginStrings, AreReadUnderThePluginsName) {
  auto dir = std::filesystem::temp_directory_path() / ("skrib_strings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The same key stands in two sections, so a lookup that ignored the section could return
  // "wrong".
  std::ofstream(dir / "core.strings") << "[Skrib]\nSkrib_Praise = Like\n[]\nSkrib_Praise = wrong\n";
  // The bundle is the process's: the skin's strings that an earlier test loaded hold the same key.
  MVStringBundle::Clear();
  ASSERT_GT(MVStringBundle::LoadFolder(dir.u16string()), 0);
  skrib_test::CoreScope scope;
  EXPECT_EQ(LoadPluginString(u"Skrib_Praise"), u"Like");
  MVStringBundle::Clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
