#pragma once
// A file system of a test's own, to be filled or made read-only as a machine's disk may be: a tmpfs mounted in a
// private mount namespace of a child process, which nothing outside it sees. As root the child makes the namespace
// itself; as any other user it makes a user namespace first, which maps the user to its root.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace support {

namespace own_file_system_detail {

inline bool WriteFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// What stood in the way of the namespace and its file system at `folder`, or "".
inline std::string Enter(const std::string& folder, int megabytes) {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("unshare of a user namespace: ") + strerror(errno);
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return std::string("the user namespace's maps: ") + strerror(errno);
    }
  } else if (unshare(CLONE_NEWNS) != 0) {
    return std::string("unshare of a mount namespace: ") + strerror(errno);
  }
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("making the mounts private: ") + strerror(errno);
  const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0700";
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return std::string("mounting a tmpfs: ") + strerror(errno);
  return "";
}

}  // namespace own_file_system_detail

/// Runs `check` in a child process that sees at `folder` (which must exist) an empty file system of `megabytes` of its
/// own. `check` gives "" when everything went as it should, else what did not. Gives what `check` gave, or, beginning
/// with "no file system of its own: ", why the file system could not be made.
inline std::string InOwnFileSystem(const std::string& folder, int megabytes,
                                   const std::function<std::string()>& check) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return std::string("pipe: ") + strerror(errno);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    const std::string missing = own_file_system_detail::Enter(folder, megabytes);
    const std::string said = missing.empty() ? check() : "no file system of its own: " + missing;
    const ssize_t written = write(report[1], said.data(), said.size());
    _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(report[1]);
  std::string said;
  char buffer[512];
  for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(got));
  close(report[0]);
  int status = 0;
  if (child < 0) return std::string("fork: ") + strerror(errno);
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return said.empty() ? "the child ended without a word" : said;
  return said;
}

/// Whether `text` holds one of `words`.
inline bool SaysOneOf(const std::string& text, const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

/// Fills the file system that holds `file` to its last byte with that file; false when it could not be written.
inline bool FillUp(const std::string& file) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct statvfs room {};
  if (fstatvfs(fd, &room) == 0 && room.f_bavail > 0) {
    const off_t size = static_cast<off_t>(room.f_bavail * room.f_frsize);
    if (posix_fallocate(fd, 0, size) != 0 && ftruncate(fd, 0) != 0) {
      close(fd);
      return false;
    }
    lseek(fd, size, SEEK_SET);
  }
  // Whatever the reservation left, a page at a time, then byte by byte.
  const std::vector<char> page(4096, 'f');
  for (size_t chunk = page.size(); chunk > 0; chunk /= 2) {
    while (write(fd, page.data(), chunk) == static_cast<ssize_t>(chunk)) {
    }
  }
  const bool full = errno == ENOSPC;
  close(fd);
  return full;
}

/// A way the machine fails a store rather than its bytes, and the way back.
struct DiskFailure {
  const char* what;
  std::vector<std::string> reasons;  // what a message may give as the cause, in the library's or the system's words
  std::function<bool()> fail, mend;
};

/// The failures of the file system at `folder`, made inside InOwnFileSystem: another program fills it to its last byte,
/// or it is mounted read-only.
inline std::vector<DiskFailure> DiskFailures(const std::string& folder) {
  const std::string filler = folder + "/filler";
  return {
      {"a full disk",
       {"disk is full", "No space left on device"},
       [filler] { return FillUp(filler); },
       [filler] { return unlink(filler.c_str()) == 0; }},
      {"a read-only file system",
       {"Read-only file system"},
       [folder] { return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; },
       [folder] { return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, nullptr) == 0; }},
  };
}

}  // namespace support
