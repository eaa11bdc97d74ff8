// What the server keeps, as another local user meets it: the program started by hand keeps the umask of the shell
// that started it, and a store, its pictures (whose ids are their file names) and uploads must stay its user's alone.

#include "attack_peer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace attack {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Whether a process of another user can open `folder` to list it.
bool AnotherUserOpens(const fs::path& folder) {
  const std::string path = folder.string();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    _exit(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) >= 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives `path` itself (a link, not what it points to) to another user: as root, to nobody; as any other user, to the
// first id of the user's subordinate range, through a user namespace that maps the user to its root and that range
// from its id 1 on, where its root may hand a file of the user's to its id 1. Answers what stood in the way, or "".
std::string GiveToAnotherUser(const fs::path& path) {
  if (geteuid() == 0) {
    return lchown(path.c_str(), kNobody, kNobody) == 0 ? "" : std::string("lchown: ") + strerror(errno);
  }
  int errors[2];
  if (pipe2(errors, O_CLOEXEC) != 0) return std::string("pipe: ") + strerror(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string target = path.string();
  std::vector<std::string> arguments = {"unshare", "--map-auto", "--map-root-user", "chown", "-h", "1:1", "--", target};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(errors[1]);
  std::string said;
  char buffer[512];
  for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(got));
  close(errors[0]);
  if (spawned != 0) return std::string("unshare cannot be run: ") + strerror(spawned);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    while (!said.empty() && said.back() == '\n') said.pop_back();
    return said.empty() ? "unshare failed" : said;
  }
  struct stat made {};
  if (lstat(target.c_str(), &made) != 0) return std::string("lstat: ") + strerror(errno);
  if (made.st_uid == geteuid()) return "chown in the user namespace left the file the user's";
  return "";
}

// A folder of the user's, as a store may lie in one that others may enter.
class StoreModesAttack : public ::testing::Test {
 protected:
  StoreModesAttack() {
    std::string made = (fs::temp_directory_path() / "skrib-modes-XXXXXX").string();
    if (mkdtemp(made.data())) folder_ = made;
  }
  ~StoreModesAttack() override {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  std::string Db() const { return (folder_ / "server.db").string(); }

  fs::path folder_;
};

// The server started under the umask 000 on a folder of the user's, open to all, where a run under that umask left
// its store and files open too: afterwards every folder it keeps is 0700 and every file 0600, those it makes while it
// runs included, and another user cannot list the pictures.
TEST_F(StoreModesAttack, UnderAnOpenUmaskWhatTheServerKeepsIsItsUsersAlone) {
  ASSERT_FALSE(folder_.empty());
  const fs::path& folder = folder_;
  const fs::path files = folder / "server-files";
  const fs::path pictures = files / "pictures";

  const mode_t umask_before = ::umask(0);
  fs::permissions(folder, fs::perms::all);
  fs::create_directories(pictures);
  { std::ofstream(files / "left-by-an-earlier-run") << "an upload\n"; }
  { std::ofstream(folder / "server.db"); }
  ServerProcess server({"--db", Db()});
  ::umask(umask_before);
  ASSERT_TRUE(server.started()) << server.Errors();

  // A smaller size of a picture that is missing is made again when asked for: a file made while the server runs.
  std::string remade;
  for (const auto& entry : fs::directory_iterator(pictures)) {
    if (entry.path().extension() == ".120") remade = entry.path().string();
  }
  ASSERT_FALSE(remade.empty()) << "the demo world keeps pictures";
  fs::remove(remade);
  const std::string id = fs::path(remade).stem().string();
  RawConnection get(server.http_port());
  ASSERT_TRUE(get.Write("GET /mblogpic/" + id + "/120 HTTP/1.0\r\n\r\n"));
  ASSERT_TRUE(get.WaitClosed());
  const std::string status = get.received().substr(0, get.received().find("\r\n"));
  EXPECT_NE(status.find(" 200 "), std::string::npos) << status;
  ASSERT_TRUE(fs::exists(remade));

  int folders = 0, kept = 0;
  std::vector<std::string> loose;
  const auto check = [&](const fs::path& path, fs::file_status status) {
    fs::perms wanted = fs::perms::owner_read | fs::perms::owner_write;
    if (fs::is_directory(status)) {
      ++folders;
      wanted = fs::perms::owner_all;
    } else if (fs::is_regular_file(status)) {
      ++kept;
    } else {
      return;
    }
    if (status.permissions() != wanted) loose.push_back(path.string());
  };
  for (const char* name : {"server.db", "server.db-wal", "server.db-shm", "server.secret"}) {
    if (fs::exists(folder / name)) check(folder / name, fs::symlink_status(folder / name));
  }
  check(files, fs::symlink_status(files));
  for (const auto& entry : fs::recursive_directory_iterator(files)) check(entry.path(), entry.symlink_status());
  EXPECT_TRUE(loose.empty()) << loose.size() << " entries with another mode, the first " << loose.front();
  EXPECT_GE(folders, 2);
  EXPECT_GT(kept, 10);
  if (geteuid() == 0) {
    EXPECT_FALSE(AnotherUserOpens(pictures)) << "another user lists the pictures";
  }

  EXPECT_TRUE(server.Stop());
}

// A files' folder that is a link, planted beside a store in a folder others may write, is not made private through it:
// what it points to keeps its modes, and as others may list it the server does not keep its files there.
TEST_F(StoreModesAttack, AFilesFolderThatIsALinkLeavesWhatItPointsToAsItWas) {
  ASSERT_FALSE(folder_.empty());
  fs::permissions(folder_, fs::perms::all);
  const fs::path elsewhere = folder_ / "shared";
  fs::create_directory(elsewhere);
  { std::ofstream(elsewhere / "notes.txt") << "for everyone\n"; }
  fs::permissions(elsewhere, fs::perms{0755});
  fs::permissions(elsewhere / "notes.txt", fs::perms{0644});
  fs::create_directory_symlink(elsewhere, folder_ / "server-files");
  ServerProcess server({"--db", Db()});
  EXPECT_FALSE(server.started()) << "the server keeps its files in a folder others may list";
  const auto mode = [](const fs::path& path) { return static_cast<int>(fs::status(path).permissions()); };
  EXPECT_EQ(mode(elsewhere), 0755);
  EXPECT_EQ(mode(elsewhere / "notes.txt"), 0644);
  server.Stop();
}

// In a folder open to all (sticky, as /tmp), another user makes the store, a journal or the file folder first, open
// to all, or a link of theirs in the store's place: whatever mode the server then gives it, it stays theirs, who could
// read the store or list the pictures again at will. The server does not start on it and writes nothing into it.
// Another user's files are made by root, or by a user that has a range of subordinate ids in /etc/subuid and
// /etc/subgid (`./dev test` gives one to a user who has none), with unshare, newuidmap/newgidmap and user namespaces.
TEST_F(StoreModesAttack, WhatAnotherUserMadeInTheStoresPlaceIsNotStartedOn) {
  ASSERT_FALSE(folder_.empty());
  if (geteuid() != 0) {
    const fs::path probe = folder_ / "probe";
    { std::ofstream(probe.string()); }
    const std::string missing = GiveToAnotherUser(probe);
    ASSERT_EQ(missing, "") << "another user's files cannot be made here: the tests do not run as root, and no user "
                              "namespace of the user's subordinate ids (/etc/subuid, /etc/subgid, newuidmap) could be "
                              "made; `./dev test` gives the user a range";
    fs::remove(probe);
  }
  enum class Made { kFile, kFolder, kLink };
  const struct {
    const char* name;
    Made made;
  } cases[] = {
      {"server.db", Made::kFile},
      {"server.db-journal", Made::kFile},
      {"server-files", Made::kFolder},
      {"server.db", Made::kLink},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.made == Made::kLink ? " (a link)" : ""));
    const fs::path folder = folder_ / std::to_string(++n);
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    const fs::path planted = folder / c.name;
    if (c.made == Made::kFolder) {
      fs::create_directory(planted);
      fs::permissions(planted, fs::perms::all);
    } else if (c.made == Made::kLink) {
      const fs::path ours = folder / "ours.db";
      { std::ofstream(ours.string()); }
      fs::permissions(ours, fs::perms::owner_read | fs::perms::owner_write);
      fs::create_symlink(ours, planted);
    } else {
      { std::ofstream(planted.string()); }
      fs::permissions(planted, fs::perms::all);
    }
    ASSERT_EQ(GiveToAnotherUser(planted), "");

    ServerProcess server({"--db", (folder / "server.db").string()});
    EXPECT_FALSE(server.started()) << "the server started on another user's " << c.name;
    EXPECT_NE(server.Errors().find(planted.string()), std::string::npos) << server.Errors();
    if (c.made == Made::kFolder) {
      EXPECT_TRUE(fs::is_empty(planted));
    } else {
      std::error_code missing;
      EXPECT_EQ(fs::file_size(planted, missing), 0u);
      EXPECT_FALSE(missing) << "the server removed it";
    }
    server.Stop();
  }
}

}  // namespace
}  // namespace attack
