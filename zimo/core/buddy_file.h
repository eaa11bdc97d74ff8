#pragma once
// The user's buddy list as "buddies.txt" in the profile folder holds it, one buddy a
// line: "group|name|signature|online|uin|remark". The last two may be left out: a
// buddy without a uin is only shown, never reached. Read again when the file changes.
// UI thread only.

#include <string>
#include <vector>

#include "platform/com/types.h"

namespace zimo {

struct BuddyLine {
  std::u16string group, name, signature, remark;
  bool online = false;
  DWORD uin = 0;
};

class BuddyFile {
 public:
  explicit BuddyFile(std::string path) : path_(std::move(path)) {}

  /// The lines in the file's order; empty when there is no file.
  const std::vector<BuddyLine>& Lines();
  /// The line of `uin`, or null.
  const BuddyLine* Find(DWORD uin);

 private:
  std::string path_;
  std::vector<BuddyLine> lines_;
  long long stamp_ = -1;
};

/// Parses the lines of a buddy file's text (comments and blank lines skipped).
std::vector<BuddyLine> ParseBuddyLines(const std::string& text);

}  // namespace zimo
