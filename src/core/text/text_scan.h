#pragma once
// The parser's view of one text: the text itself, the lower-cased copy that marks
// and patterns are matched on, and searches that remember where each mark was seen
// last, so that a text full of marks is read in time that grows with its length.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CMVRegex;

namespace SkribText {

class TextScan {
 public:
  explicit TextScan(const std::u16string& text);

  const std::u16string& text() const { return text_; }
  size_t size() const { return text_.size(); }

  /// The earliest of `marks` at or after `from` in the lower-cased text; at equal
  /// positions the mark listed first. False when none occurs.
  bool FindFirstOf(std::span<const std::u16string_view> marks, size_t from, size_t* start, size_t* end);
  bool FindFrom(std::u16string_view mark, size_t from, size_t* start, size_t* end);

  /// The length of the match of `pattern` that starts exactly at `at`, looking at
  /// no more than `limit` units; 0 when there is none.
  size_t MatchAt(const CMVRegex& pattern, size_t at, size_t limit) const;
  /// Units from `at` up to the first one that no URL path can hold.
  size_t UrlRunLength(size_t at) const;
  /// Units from `at` up to the first one that no host name can hold.
  size_t HostRunLength(size_t at) const;
  /// The first position at or after `at` that is no ASCII digit.
  size_t DigitsEnd(size_t at) const;
  /// The lower-cased units [at, at + n), cut at the end of the text.
  std::u16string_view Lower(size_t at, size_t n) const;

 private:
  struct Seen {
    std::u16string_view mark;
    size_t from;   // the search that found it
    size_t found;  // first position at or after `from`, or npos
  };

  size_t Next(std::u16string_view mark, size_t from);

  const std::u16string& text_;
  std::u16string lower_;             // lower-cased; surrogates as U+FFFD, so that any part is valid text
  std::vector<size_t> url_run_end_;  // per position, one past its run of URL characters
  std::vector<Seen> seen_;           // one a mark; the parser asks for a handful
};

}  // namespace SkribText
