#pragma once
// The followed users whom the own messages touched, with how often: at most 100,
// the most used first, ties by account id.

#include <utility>
#include <vector>

#include "platform/com/types.h"

namespace input {

class CRecentIdols {
 public:
  static constexpr std::size_t kMaxKept = 100;

  /// Counts one more use; a new user starts at 0 and may fall off the end at once.
  void Add(DWORD uin);
  /// At most `count` uins from the front that are still followed; the others are dropped.
  std::vector<DWORD> TakeFollowed(std::size_t count);
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<DWORD, DWORD>> entries_;  // uin, uses
};

}  // namespace input
