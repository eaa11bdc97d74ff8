#pragma once
// The parser's view of one text: the text itself, the copy that marks and bodies are
// matched on (its ASCII letters lower-cased), where each character that a mark holds
// stands, and searches that remember where each mark was seen last, so that a text
// full of marks is read in time that grows with its length (a link's path is read
// once, after its host).
// The bodies of topics, mentions and link hosts are read by hand, each as the first
// match of its grammar (written beside each) that starts at the given place.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SkribText {

class TextScan {
 public:
  explicit TextScan(const std::u16string& text);

  const std::u16string& text() const { return text_; }
  size_t size() const { return text_.size(); }

  /// The earliest of `marks` at or after `from` in the matched copy; at equal
  /// positions the mark listed first. False when none occurs.
  bool FindFirstOf(std::span<const std::u16string_view> marks, size_t from, size_t* start, size_t* end);
  bool FindFrom(std::u16string_view mark, size_t from, size_t* start, size_t* end);

  /// The length of a topic's body and closing mark at `at`, within `limit` units; 0
  /// when there is none. Half width: `[^#]+#`; full width: `[^#＃]+#|＃`.
  size_t TopicBodyAt(size_t at, size_t limit, bool full_width) const;
  /// The length of an account name at `at`, within `limit` units: `[a-z][-a-z0-9_]*`.
  size_t AccountAt(size_t at, size_t limit) const;
  /// The length of a link's host at `at`; 0 when there is none. A name ends in a dot
  /// and two to five letters or hyphens (the last such label that a dot starts; the
  /// labels before it are `[-a-z0-9_]+`); an address is four groups of one to three
  /// digits.
  size_t UrlHostAt(size_t at) const;
  /// Units from `at` up to the first one that no URL path can hold.
  size_t UrlRunLength(size_t at) const;
  /// Units from `at` up to the first one that no host name can hold.
  size_t HostRunLength(size_t at) const;
  /// The first position at or after `at` that is no ASCII digit.
  size_t DigitsEnd(size_t at) const;
  /// The matched copy's units [at, at + n), cut at the end of the text.
  std::u16string_view Lower(size_t at, size_t n) const;

 private:
  struct Seen {
    std::u16string_view mark;
    size_t from;   // the search that found it
    size_t found;  // first position at or after `from`, or npos
  };

  size_t Next(std::u16string_view mark, size_t from);
  size_t Search(std::u16string_view mark, size_t from) const;

  const std::u16string& text_;
  // Case matters only to ASCII here: every mark and body is ASCII or has no case. So
  // only ASCII letters (and the Kelvin sign, whose small form is one) are lower-cased;
  // surrogates read as U+FFFD.
  std::u16string lower_;
  std::vector<size_t> mark_chars_;  // ascending: where each unit that a mark holds stands
  std::vector<Seen> seen_;          // one a mark; the parser asks for a handful
};

}  // namespace SkribText
