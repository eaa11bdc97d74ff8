#include "zimo/core/command_line.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  zimo::CommandLine cl;
  std::string error;
  ASSERT_TRUE(zimo::ParseCommandLine(
      {"--profile", "/tmp/p", "--server=127.0.0.1:4100", "--user", "10003", "--screenshot", "/tmp/s.png",
       "--file-server", "127.0.0.1:4101", "--server-secret", "/tmp/s.secret", "--page=microblog"},
      &cl, &error))
      << error;
  EXPECT_EQ(cl.host.profile_dir, "/tmp/p");
  EXPECT_EQ(cl.host.server, "127.0.0.1:4100");
  EXPECT_EQ(cl.host.file_server, "http://127.0.0.1:4101");
  EXPECT_EQ(cl.host.server_secret_file, "/tmp/s.secret");
  EXPECT_FALSE(cl.help);
  EXPECT_EQ(cl.host.uin, 10003u);
  EXPECT_EQ(cl.screenshot, "/tmp/s.png");
  EXPECT_EQ(cl.page, "microblog");

  ASSERT_TRUE(zimo::ParseCommandLine({}, &cl, &error));
  EXPECT_EQ(cl.host.uin, zimo::kDefaultUin);
  EXPECT_TRUE(cl.host.server.empty());
  EXPECT_FALSE(cl.host.profile_dir.empty());

  // The usage names every option that the parser takes.
  for (const char* help : {"--help", "-h"}) {
    ASSERT_TRUE(zimo::ParseCommandLine({"--user", "10002", help}, &cl, &error)) << help;
    EXPECT_TRUE(cl.help);
  }
  for (const char* option :
       {"--profile", "--user", "--server", "--file-server", "--server-secret", "--screenshot", "--page", "--help"})
    EXPECT_NE(std::string(zimo::UsageText()).find(option), std::string::npos) << option;
}

TEST(CommandLine, RefusesBadOptionsWithOneLine) {
  struct Case {
    Args args;
    const char* part;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-p", "x"}, "unknown option"},
      {{"stray"}, "unknown option 'stray'"},
      {{"--profile"}, "--profile needs a value"},
      {{"--profile="}, "--profile needs a value"},
      {{"--user", "abc"}, "--user needs"},
      {{"--user", "0"}, "--user needs"},
      {{"--user", "4294967296"}, "--user needs"},
      {{"--user", "-5"}, "--user needs"},
      {{"--server", "localhost"}, "--server needs"},
      {{"--server", ":80"}, "--server needs"},
      {{"--server", "h:0"}, "--server needs"},
      {{"--server", "h:65536"}, "--server needs"},
      {{"--user", "1", "--user", "2"}, "given twice"},
      {{"--bad\nline"}, "'--bad?line'"},
      {{"--file-server", "h:1"}, "--file-server belongs with --server"},
      {{"--server", "h:1", "--file-server", "h"}, "--file-server needs"},
      {{"--server", "h:1"}, "--server needs --server-secret FILE"},
      {{"--server-secret", "/tmp/s.secret"}, "--server-secret belongs with --server"},
      {{"--page", "microblog"}, "--page belongs with --screenshot"},
      {{"--screenshot", "s.png", "--page", "home"}, "--page needs buddies, microblog or a page id"},
      {{"--screenshot", "s.png", "--page", "{}"}, "--page needs"},
  };
  for (const Case& c : cases) {
    zimo::CommandLine cl;
    std::string error;
    EXPECT_FALSE(zimo::ParseCommandLine(c.args, &cl, &error)) << c.args[0];
    EXPECT_NE(error.find(c.part), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(CommandLine, TheProgramEndsWithOneLineAndAFailureCode) {
  // The program is built beside the test program.
  std::string cmd =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zimo").string() + " --user nobody 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string out;
  std::array<char, 256> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  int status = pclose(pipe.release());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_EQ(out, "zimo: --user needs an account number from 1 to 4294967295, not 'nobody'\n");
}

}  // namespace
