/*
 * Narrows files and folders to their owner and checks whether a path is that narrow. MakeOwnerOnly
 * reports no failures; IsOwnersAlone can be asked afterwards, but it looks at the path itself, not
 * at what lies under it.
 */
#include "platform/os/owner_only.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace os {

namespace {

namespace fs = std::filesystem;

constexpr fs::perms kFolder = fs::perms::owner_all;
constexpr fs::perms kFile = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perm_options kReplaceHere = fs::perm_options::replace | fs::perm_options::nofollow;

}  // namespace

void MakeOwnerOnly(const std::string& path) {
  std::error_code ec;
  const fs::file_status top = fs::symlink_status(path, ec);
  if (ec) return;
  if (fs::is_regular_file(top)) {
    fs::permissions(path, kFile, kReplaceHere, ec);
    return;
  }
  if (!fs::is_directory(top)) return;
  // The top folder comes first: this shuts others out before the walk and gives the owner the
  // rights needed to list it.
  fs::permissions(path, kFolder, kReplaceHere, ec);
  for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_directory(status)) {
      fs::permissions(it->path(), kFolder, kReplaceHere, ec);
    } else if (fs::is_regular_file(status)) {
      fs::permissions(it->path(), kFile, kReplaceHere, ec);
    }
    // An entry whose mode could not be changed must not end the walk for the rest.
    ec.clear();
  }
}

bool IsOwnersAlone(const std::string& path) {
  struct stat link {};
  // A link that leads nowhere passes this call but fails the stat below, so it counts as false,
  // unlike a missing path.
  if (lstat(path.c_str(), &link) != 0) return errno == ENOENT;
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) return false;
  const uid_t user = geteuid();
  return link.st_uid == user && target.st_uid == user && (target.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace os
