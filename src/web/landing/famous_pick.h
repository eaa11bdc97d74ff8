#pragma once
// The random draw of famous accounts that both landing logics share.

#include <initializer_list>
#include <string>
#include <vector>

namespace landing {

/// Account ids equal but for the letter case of A to Z.
bool SameAccount(std::u16string_view a, std::u16string_view b);

/// One of `all` from a random place on: the first acceptable one forward, else
/// backward. Acceptable is non-empty and equal (letter case aside) to none of the
/// excluded ids; empty excluded ids exclude nothing. Null when none is acceptable.
const std::u16string* PickFamous(const std::vector<std::u16string>& all,
                                 std::initializer_list<const std::vector<std::u16string>*> excluded);

}  // namespace landing
