#include "social/input/at_candidates.h"

#include "core/lookups/api/lookups.h"
#include "platform/com/bstr.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/spell_code.h"

namespace input {

namespace {

constexpr char16_t kAt = u'@';
constexpr char16_t kFullWidthAt = u'\uFF20';

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

std::u16string Without(std::u16string text, char16_t mark) {
  std::erase(text, mark);
  return text;
}

bool Raise(int* level, int to, int current) {
  if (current >= to) return false;
  *level = to;
  return true;
}

bool MatchNick(const std::u16string& nick, const std::u16string& typed, int* level, int current) {
  const std::u16string key = Without(typed, kAt);
  if (nick.find(key) != std::u16string::npos) {
    return Raise(level, nick == key ? kNickEquals : kInNick, current);
  }
  if (SpellCodeOf(nick).find(Lower(key)) != std::u16string::npos) return Raise(level, kInSpellCode, current);
  int position = -1, length = 0;
  if (Util::ZimoSearch::Search(Lower(key), nick, &position, &length) && position >= 0) {
    return Raise(level, kFuzzyNick, current);
  }
  return false;
}

bool MatchAccount(const std::u16string& account, const std::u16string& key, int* level, int current) {
  const std::u16string a = Lower(account), k = Lower(key);
  if (a.find(k) == std::u16string::npos) return false;
  return Raise(level, a == k ? kAccountEquals : kInAccount, current);
}

std::size_t PositionIn(const std::u16string& text, const std::u16string& key) { return Lower(text).find(Lower(key)); }

}  // namespace

std::u16string SpellCodeOf(const std::u16string& nick) {
  const std::string code = Util::Py::MakeSpellCode(Util::Convert::UnicodeToGBK(nick), Util::Py::kSpellFull);
  return Lower(Util::Convert::GBKToUnicode(code));
}

std::u16string SearchKey(const std::u16string& text, bool full_width_too) {
  if (!full_width_too || text.find(kAt) != std::u16string::npos) return Without(text, kAt);
  return Without(text, kFullWidthAt);
}

bool MatchUser(const std::u16string& account, const std::u16string& nick, const std::u16string& key, int* level) {
  *level = kNoMatch;
  const bool by_nick = MatchNick(nick, key, level, kNoMatch);
  const bool by_account = MatchAccount(account, key, level, *level);
  return by_nick || by_account;
}

bool CompareCandidate(const AtCandidate& a, const AtCandidate& b, const std::u16string& key) {
  if (a.level != b.level) return a.level > b.level;
  switch (a.level) {
    case kNoMatch:
      return Lower(a.account) < Lower(b.account);
    case kInAccount: {
      const std::size_t pa = PositionIn(a.account, key), pb = PositionIn(b.account, key);
      if (pa != pb) return pa < pb;
      return a.account.size() < b.account.size();
    }
    case kInNick:
    case kInSpellCode:
      return SpellCodeOf(Lower(a.nick)).find(Lower(key)) < SpellCodeOf(Lower(b.nick)).find(Lower(key));
    case kFuzzyNick:
      return a.nick.size() < b.nick.size();
    default:
      return false;
  }
}

std::u16string DisplayText(const AtCandidate& candidate) {
  CMVBSTR text;
  if (candidate.nick.empty()) {
    MakeAtAccountText(candidate.account, text);
  } else {
    FormatAccountAndNick(candidate.account, candidate.nick, text);
  }
  return text.Str();
}

}  // namespace input
