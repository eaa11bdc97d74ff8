/*
 * Checks the command line at two levels: ParseCommandLine called directly on argument lists, and
 * the built zimo program run as a child whose output and exit are read back. The parser either
 * fills a CommandLine or returns false with a one-line message, and the child tests show that such
 * a message reaches the output. Children that get past parsing are given a profile path and a
 * runtime folder of the test's own and Qt's offscreen platform, so they need no display and leave
 * the user's profile alone. One more test compares the usage text with the README of the source
 * tree.
 */
#include "zimo/core/command_line.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include "support/child_program.h"
#include "support/slips/logged_slips.h"
#include "support/test_world.h"
#include "support/ui/app.h"

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Args = std::vector<std::string>;

// Runs many parses into one CommandLine, mixing "--name value" with "--name=value". The order
// matters: the log level part changes the process environment, which the parser reads too.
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

  // The same object is parsed into again, so the parser must start from the defaults: the uin
  // 10003 and the server of the first call may not linger, and the profile folder has a default of
  // its own.
  ASSERT_TRUE(zimo::ParseCommandLine({}, &cl, &error));
  EXPECT_EQ(cl.host.uin, zimo::kDefaultUin);
  EXPECT_TRUE(cl.host.server.empty());
  EXPECT_FALSE(cl.host.profile_dir.empty());
  EXPECT_FALSE(cl.host.stand_in_ad) << "the server's banners show unless asked";
  ASSERT_TRUE(zimo::ParseCommandLine({"--stand-in-ad=on"}, &cl, &error)) << error;
  EXPECT_TRUE(cl.host.stand_in_ad);
  // The switch takes fixed words: "on" is accepted, "yes" is an error and not a quiet off.
  EXPECT_FALSE(zimo::ParseCommandLine({"--stand-in-ad", "yes"}, &cl, &error));
  ASSERT_TRUE(zimo::ParseCommandLine({"--open", "zimo://apply/SkribApply/Comment?msgid=7"}, &cl, &error)) << error;
  EXPECT_EQ(cl.open_link, "zimo://apply/SkribApply/Comment?msgid=7");

  // The log keeps the host's notes; the trace comes when asked for, by the option over the environment.
  EXPECT_EQ(cl.host.log_level, zimo::kReleaseLogLevel);
  ASSERT_TRUE(zimo::ParseCommandLine({"--log-level", "9"}, &cl, &error)) << error;
  EXPECT_EQ(cl.host.log_level, 9);
  // From here until unsetenv each parse in this process sees the variable. With no option the
  // level is 3; with --log-level=1 it is 1, as the option wins.
  setenv(zimo::kLogLevelVariable, "3", 1);
  ASSERT_TRUE(zimo::ParseCommandLine({}, &cl, &error)) << error;
  EXPECT_EQ(cl.host.log_level, 3);
  ASSERT_TRUE(zimo::ParseCommandLine({"--log-level=1"}, &cl, &error)) << error;
  EXPECT_EQ(cl.host.log_level, 1);
  // A bad value in the environment fails even an empty argument list, and the message names the
  // variable, since the user typed no option to look for.
  setenv(zimo::kLogLevelVariable, "loud", 1);
  EXPECT_FALSE(zimo::ParseCommandLine({}, &cl, &error));
  EXPECT_NE(error.find("ZIMO_LOG_LEVEL needs a number"), std::string::npos) << error;
  // The environment belongs to the whole process, so the bad value is removed before anything else
  // is parsed.
  unsetenv(zimo::kLogLevelVariable);

  // The usage names every option that the parser takes.
  for (const char* help : {"--help", "-h"}) {
    // Asking for help is a successful parse with a flag set, also when it follows another option.
    ASSERT_TRUE(zimo::ParseCommandLine({"--user", "10002", help}, &cl, &error)) << help;
    EXPECT_TRUE(cl.help);
  }
  for (const char* option : {"--profile", "--user", "--server", "--file-server", "--server-secret", "--screenshot",
                             "--page", "--log-level", "--open", "--help"})
    EXPECT_NE(std::string(zimo::UsageText()).find(option), std::string::npos) << option;
}

TEST(CommandLine, RefusesBadOptionsWithOneLine) {
  // One refused command line; `part` is a piece that the message must contain, not the whole of
  // it. The numbers sit just outside their ranges: users 0 and 4294967296 (2^32, one more than 32
  // bits hold), ports 0 and 65536, log levels 0 and 10. Later rows hold options that are valid
  // alone but need, or exclude, another one.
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
      {{"--log-level", "0"}, "--log-level needs a number from 1 to 9"},
      {{"--log-level", "10"}, "--log-level needs"},
      {{"--open", "https://example.org/x"}, "--open needs a link that starts with zimo://apply/"},
      {{"--open", "zimo://apply/A/B", "--screenshot", "s.png"}, "do not go together"},
  };
  for (const Case& c : cases) {
    zimo::CommandLine cl;
    std::string error;
    // The failure text prints args[0], so a case needs at least one argument.
    EXPECT_FALSE(zimo::ParseCommandLine(c.args, &cl, &error)) << c.args[0];
    EXPECT_NE(error.find(c.part), std::string::npos) << error;
    // Holds even when the argument itself has a line break: "--bad\nline" is quoted in the message
    // as '--bad?line'.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// The README lists the options as --help gives them, each line indented by two more blanks.
TEST(CommandLine, TheReadmeListsTheOptionsAsHelpGivesThem) {
  // The build's programs lie in build/PRESET/bin of the source tree.
  const std::filesystem::path readme = support::BuildBin().parent_path().parent_path().parent_path() / "README.md";
  std::ifstream in(readme);
  ASSERT_TRUE(in) << readme;
  std::string line, listed;
  // Turns true at the line that introduces the list; that line is skipped, and what follows is
  // gathered into `listed`.
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.find("`zimo --help`:") != std::string::npos) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    // A blank line ends the list only once something was gathered, so blank lines between the
    // introduction and the first option do no harm. The usage may therefore hold no blank line
    // among its options.
    if (line.empty() && !listed.empty()) break;
    // Takes off the two extra blanks. The min keeps a line of one character from making substr
    // throw, as a start beyond the end would.
    if (!line.empty()) listed += line.substr(std::min<size_t>(2, line.size())) + "\n";
  }
  const std::string usage = zimo::UsageText();
  // The first line of the usage is not part of the README's list, so the comparison starts after
  // its line break.
  EXPECT_EQ(listed, usage.substr(usage.find('\n') + 1));
}

TEST(CommandLine, TheProgramEndsWithOneLineAndAFailureCode) {
  // The program is built beside the test program.
  std::string cmd =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zimo").string() + " --user nobody 2>&1";
  // Holds pclose as its deleter, so an assertion that leaves the test early still closes the pipe
  // and reaps the child.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string out;
  std::array<char, 256> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  // release() hands the pipe over, so that pclose runs once, here, where its result is needed: it
  // is the child's wait status.
  int status = pclose(pipe.release());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  // Compares the whole output, so a second line or a warning from a library would fail too.
  // 4294967295 is 2^32 - 1, the largest 32-bit number.
  EXPECT_EQ(out, "zimo: --user needs an account number from 1 to 4294967295, not 'nobody'\n");
}

// A profile the host cannot use ends the start with one sentence that names where and why, and code 1.
TEST(CommandLine, AnUnusableProfileEndsTheStartWithOneSentence) {
  const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const auto root = std::filesystem::temp_directory_path() / ("zimo_unusable_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  const auto runtime = root / "runtime";
  std::filesystem::create_directories(runtime);
  // Qt warns about a runtime folder that others can reach, and the warning would be an extra line
  // in the output counted below.
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  // A plain file where the profile folder should be: the host can neither enter it nor create a
  // folder there.
  std::FILE* file = std::fopen((root / "file").c_str(), "wb");
  ASSERT_TRUE(file);
  std::fclose(file);
  // The window system's own warnings are not the host's.
  const std::string cmd = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + runtime.string() + " " +
                          (bin / "zimo").string() + " --profile " + (root / "file").string() + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string out;
  std::array<char, 256> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  const int status = pclose(pipe.release());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  // rfind with position 0 matches at the very start or not at all. The reason after the colon is
  // left open.
  EXPECT_EQ(out.rfind("zimo: the profile " + (root / "file").string() + " cannot be used: ", 0), 0u) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  std::filesystem::remove_all(root);
}

// A damaged server store does not stop the host: its server starts on a new store, and the host says where the old
// one was put.
TEST(CommandLine, ADamagedServerStoreIsSetAsideAndTheHostSaysSo) {
  ui::EnsureApp();
  support::TempFolder root;
  // The host is started with --profile on root/profile, so this is where its server must look for
  // its store.
  const auto store = root.path() / "profile" / "server" / "skrib.db";
  std::filesystem::create_directories(store.parent_path());
  std::FILE* junk = std::fopen(store.c_str(), "wb");
  ASSERT_TRUE(junk);
  // Cycles through the 11 characters of "not a store" without its closing null, 4096 bytes in all,
  // so the server finds a file that is neither missing nor empty but cannot be its store.
  for (int i = 0; i < 4096; ++i) std::fputc("not a store"[i % 11], junk);
  std::fclose(junk);
  const auto runtime = root.path() / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

  support::ChildSlips slips("zimo");
  QProcess host;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
  host.setProcessEnvironment(support::WithSlipFile(env, slips));
  // One stream to search, whether the sentence goes to the standard output or the error output.
  host.setProcessChannelMode(QProcess::MergedChannels);
  host.start(QString::fromStdString((support::BuildBin() / "zimo").string()),
             {QStringLiteral("--profile"), QString::fromStdString((root.path() / "profile").string())});
  ASSERT_TRUE(host.waitForStarted());
  const std::string says = "zimo: the server store " + store.string() + " was damaged; it is kept as " +
                           store.string() + ".damaged and the server starts on a new one\n";
  std::string out;
  QElapsedTimer waited;
  waited.start();
  // Ends when the sentence is there, when the host has ended, or after 20 s. The sentence may
  // arrive in pieces, so the output is gathered and searched whole; each wait lasts at most 500
  // ms, so that the other two conditions are looked at again.
  while (out.find(says) == std::string::npos && host.state() == QProcess::Running && waited.elapsed() < 20000) {
    if (host.waitForReadyRead(500)) out += host.readAll().toStdString();
  }
  EXPECT_NE(out.find(says), std::string::npos) << out;
  EXPECT_EQ(host.state(), QProcess::Running) << "the host runs on";
  host.terminate();
  // terminate() only asks the host to end, so this also checks that it does so within 10 s.
  EXPECT_TRUE(host.waitForFinished(10000));
  EXPECT_TRUE(std::filesystem::exists(store.string() + ".damaged"));
}

}  // namespace
