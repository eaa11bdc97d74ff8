#pragma once
// Every test program fails a test in whose process a debug build logged a slip of the code (a record field read as
// another type than it holds): the line nearly always shows a fault. A test meant to meet such lines takes them over
// for a while:
//
//   support::ExpectedSlips slips;
//   EXPECT_FALSE(record->Get(Key<DWORD>{u"strNick"}, &uin));
//   EXPECT_EQ(slips.count(), 1u);

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace support {

/// While it lives, the slips logged go to it and fail no test.
class ExpectedSlips {
 public:
  ExpectedSlips();
  ~ExpectedSlips();
  ExpectedSlips(const ExpectedSlips&) = delete;
  ExpectedSlips& operator=(const ExpectedSlips&) = delete;

  /// The lines taken so far, each as "[tag] text".
  std::vector<std::u16string> lines() const;
  std::size_t count() const { return lines().size(); }
  /// Whether a line taken holds `part`.
  bool Saw(std::u16string_view part) const;
};

}  // namespace support
