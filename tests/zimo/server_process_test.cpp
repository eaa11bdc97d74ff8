/*
 * Starts the real server, or small shell scripts in its place, through ServerProcess and checks
 * the result, the address and the error text. Start() blocks until the program says where it
 * listens, ends, exceeds the listen bound or a stop is asked. The bound and the stop question
 * therefore have to be set before Start().
 */
#include "zimo/core/server_process.h"

#include <gtest/gtest.h>

#include <QTcpSocket>

#include <cstdio>
#include <filesystem>

#include "support/test_world.h"
#include "support/ui/app.h"

namespace {

TEST(ServerProcess, StartsTheServerOnAFreePortAndStopsIt) {
  ui::EnsureApp();
  support::TempFolder folder;
  zimo::ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start((support::BuildBin() / "skrib-server").string(), (folder.path() / "s.db").string(), &error))
      << error;
  std::string address = server.address();
  ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u) << address;
  quint16 port = static_cast<quint16>(std::stoul(address.substr(10)));
  EXPECT_NE(port, 0);
  EXPECT_NE(server.http_port(), 0u);

  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_TRUE(socket.waitForConnected(5000)) << socket.errorString().toStdString();
  socket.abort();

  server.Stop();
  QTcpSocket again;
  again.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_FALSE(again.waitForConnected(5000));
}

TEST(ServerProcess, ADamagedStoreIsSetAsideAndTheServerStartsOnANewOne) {
  ui::EnsureApp();
  support::TempFolder folder;
  const std::string db = (folder.path() / "s.db").string();
  std::FILE* junk = std::fopen(db.c_str(), "wb");
  ASSERT_TRUE(junk);
  // Repeats the eleven letters and spaces of the text, without its closing zero, until 4096 bytes
  // are written.
  for (int i = 0; i < 4096; ++i) std::fputc("not a store"[i % 11], junk);
  std::fclose(junk);
  zimo::ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start((support::BuildBin() / "skrib-server").string(), db, &error)) << error;
  // The damaged file is kept under a new name, and the server makes its new store at the old path.
  EXPECT_EQ(server.damaged_store_set_aside(), db + ".damaged");
  EXPECT_TRUE(std::filesystem::exists(db + ".damaged"));

  // A sound store is no news.
  server.Stop();
  // The same object starts again on the store made by the first run, and the earlier notice must
  // not linger.
  ASSERT_TRUE(server.Start((support::BuildBin() / "skrib-server").string(), db, &error)) << error;
  EXPECT_EQ(server.damaged_store_set_aside(), "");
}

// What the host says of a server that never listened: a store it cannot use only when the server ended saying so; a
// server that is merely slow is called slow, whatever it said on the way.
TEST(ServerProcess, AServerThatDoesNotListenIsToldApartFromOneThatIsSlow) {
  ui::EnsureApp();
  support::TempFolder folder;
  const std::string db = (folder.path() / "s.db").string();
  // A program that ends ends the wait at once, however long the bound; only the slow one meets its bound.
  using std::chrono::milliseconds;
  const struct {
    const char* name;
    // With exec, sleep takes the place of the shell, so the process that was started is the one
    // that sleeps and no child is left behind when it is ended.
    const char* script;
    milliseconds bound;
    // The program's last words come back without their prefix: "store: unable to open database
    // file" is told as "cannot be used: unable to open database file".
    const char* says;
    bool store_blamed;
  } cases[] = {
      {"slow", "echo 'store: filling a new store' >&2\nexec sleep 30", milliseconds(400),
       "did not say where it listens within 400 ms", false},
      {"store", "echo 'store: unable to open database file' >&2\nexit 1", milliseconds(60000),
       "cannot be used: unable to open database file", true},
      {"ended", "echo 'skrib-server: cannot listen on port 1' >&2\nexit 1", milliseconds(60000),
       "ended before it listened: cannot listen on port 1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path program = folder.path() / c.name;
    std::FILE* out = std::fopen(program.c_str(), "w");
    ASSERT_TRUE(out);
    std::fprintf(out, "#!/bin/sh\n%s\n", c.script);
    // Has to be closed before the start: Linux refuses to run a file that is still open for
    // writing.
    std::fclose(out);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    zimo::ServerProcess server;
    server.set_listen_bound(c.bound);
    std::string error;
    EXPECT_FALSE(server.Start(program.string(), db, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // Checks both ways: the store is named as unusable in the "store" case and must not be in the
    // other two.
    EXPECT_EQ(error.find("the server store " + db + " cannot be used") != std::string::npos, c.store_blamed) << error;
  }
}

// A stop asked while a server fills its new store ends the wait at once, and the server with it.
TEST(ServerProcess, AStopAskedWhileTheServerIsSlowEndsTheWaitAndTheServer) {
  ui::EnsureApp();
  support::TempFolder folder;
  const std::filesystem::path program = folder.path() / "slow";
  const std::filesystem::path pid_file = folder.path() / "slow.pid";
  std::FILE* out = std::fopen(program.c_str(), "w");
  ASSERT_TRUE(out);
  // $$ is the shell's process id, and exec keeps it, so the file names the sleeping process too.
  std::fprintf(out, "#!/bin/sh\necho $$ > '%s'\necho 'store: filling a new store' >&2\nexec sleep 30\n",
               pid_file.c_str());
  std::fclose(out);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  zimo::ServerProcess server;
  const auto begin = std::chrono::steady_clock::now();
  // Says yes once 300 ms have passed, which leaves the script time to write its pid file first.
  server.set_stop_asked([&] { return std::chrono::steady_clock::now() - begin > std::chrono::milliseconds(300); });
  // A text that Start() has to clear, so the check for an empty error below proves something.
  std::string error = "untouched";
  EXPECT_FALSE(server.Start(program.string(), (folder.path() / "s.db").string(), &error));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5)) << "not the minute's bound";
  EXPECT_EQ(error, "") << "a stop is no failure to tell";
  std::FILE* pid_in = std::fopen(pid_file.c_str(), "r");
  ASSERT_TRUE(pid_in);
  long pid = 0;
  ASSERT_EQ(std::fscanf(pid_in, "%ld", &pid), 1);
  std::fclose(pid_in);
  // An ended process keeps its /proc entry until its parent has waited for it, so this also shows
  // that it was reaped.
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid))) << "the server went with the wait";
}

TEST(ServerProcess, AProgramThatCannotStartIsAnError) {
  ui::EnsureApp();
  zimo::ServerProcess server;
  std::string error;
  EXPECT_FALSE(server.Start("/nonexistent/skrib-server", "/tmp/unused.db", &error));
  EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
}

}  // namespace
