#pragma once
// Regular expressions over UTF-16 text; positions count UTF-16 units. The usual
// syntax (classes with ranges and negation, groups, "|" binding loosest, greedy
// "*", "+", "?" with backtracking, "\\" before punctuation), plus "\c" for one ASCII
// letter and "\a" for one ASCII letter or digit. Case-sensitive unless asked.
//
//   CMVRegex tag(u"</?[a-zA-Z]+[^>]*>");
//   CMVRegex::Match m;
//   while (tag.Search(text, 0, &m)) text.erase(m.begin, m.end - m.begin);

#include <memory>
#include <string_view>
#include <vector>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

class COREKIT_EXPORT CMVRegex {
 public:
  struct Range {
    size_t begin = 0;
    size_t end = 0;  // one past the last unit
    bool matched = false;
  };
  struct Match {
    size_t begin = 0;
    size_t end = 0;
    /// Group 1 first; a group that took no part is not `matched`.
    std::vector<Range> groups;
    size_t length() const { return end - begin; }
  };

  CMVRegex();
  explicit CMVRegex(std::u16string_view pattern, bool ignore_case = false);
  ~CMVRegex();
  CMVRegex(CMVRegex&&) noexcept;
  CMVRegex& operator=(CMVRegex&&) noexcept;

  /// FALSE when the pattern does not compile; such an object finds nothing.
  BOOL Compile(std::u16string_view pattern, bool ignore_case = false);
  BOOL IsValid() const;

  /// The first match that starts at or after `from`.
  BOOL Search(std::u16string_view text, size_t from, Match* match) const;
  /// A match that starts exactly at `at`.
  BOOL MatchAt(std::u16string_view text, size_t at, Match* match) const;
  /// TRUE when the whole text matches.
  BOOL MatchWhole(std::u16string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
