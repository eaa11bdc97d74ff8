#pragma once
// Matching typed text against the account and nick of a user, the order of the
// matches in a drop-down, and their texts.

#include <string>

namespace input {

/// How well a user matches; the higher the better.
enum MatchLevel : int {
  kNoMatch = -1,
  kInAccount = 0,      // the account contains the text, ignoring case
  kInNick = 1,         // the nick contains the text
  kInSpellCode = 2,    // the nick's spell code contains the text, ignoring case
  kFuzzyNick = 3,      // the host's fuzzy search finds the text in the nick
  kAccountEquals = 4,  // ignoring case
  kNickEquals = 5,
};

struct AtCandidate {
  int level = kNoMatch;
  std::u16string account;
  std::u16string nick;
  friend bool operator==(const AtCandidate&, const AtCandidate&) = default;
};

/// `key` without half-width at signs; with `full_width_too`, when it had none,
/// without full-width ones.
std::u16string SearchKey(const std::u16string& text, bool full_width_too);

/// The level of the user for `key` into `*level`; true when a test matched.
bool MatchUser(const std::u16string& account, const std::u16string& nick, const std::u16string& key, int* level);

/// Whether `a` comes before `b` in a receiver list made for `key`.
bool CompareCandidate(const AtCandidate& a, const AtCandidate& b, const std::u16string& key);

/// "@account" without a nick, else the bundle's form of nick and account.
std::u16string DisplayText(const AtCandidate& candidate);

/// The nick's full spell code, lower case.
std::u16string SpellCodeOf(const std::u16string& nick);

}  // namespace input
