#pragma once
// The parser's view of one text: the text itself, the copy that marks and bodies are
// matched on (its ASCII letters lower-cased) and where the characters that marks
// start with stand. Each kind of mark is looked for from where its last search
// ended, so every kind reads those places once, and a link's path is read once,
// after its host: a parse takes time in step with the text's length.
// The bodies of topics, mentions and link hosts are read by hand, each as the first
// match of its grammar (written beside each) that starts at the given place.

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SkribText {

class TextScan {
 public:
  /// The copy and the places come from `memory`, which outlives the scan.
  TextScan(const std::u16string& text, std::pmr::memory_resource* memory);

  const std::u16string& text() const { return text_; }
  size_t size() const { return text_.size(); }
  /// How many places a mark can start at: no text holds more elements of one kind.
  size_t MarkCount() const { return marks_.size(); }

  /// How far one kind of mark has been looked for: its searches go forward only.
  struct Cursor {
    size_t next = 0;  // the first place of a mark's unit not yet passed
  };
  /// Where the first of `marks`, each one unit long, stands at or after `from` in the
  /// matched copy; npos when none does. `from` never moves back for one `cursor`.
  size_t FindMark(std::span<const std::u16string_view> marks, size_t from, Cursor& cursor) const;
  /// Where the earliest of `schemes` (each a name and "://") starts at or after
  /// `from`, with `*end` past it; npos when none does. No name ends another, so at
  /// most one of them ends at each "://".
  size_t FindScheme(std::span<const std::u16string_view> schemes, size_t from, Cursor& cursor, size_t* end) const;
  /// Where `mark` starts last in the matched copy; npos when nowhere.
  size_t FindLast(std::u16string_view mark) const { return lower_.rfind(mark); }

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
  // The places of `marks_` at or after `from`, which is not before those passed.
  std::span<const uint32_t> MarksFrom(size_t from, Cursor& cursor) const;

  const std::u16string& text_;
  // Case matters only to ASCII here: every mark and body is ASCII or has no case. So
  // only ASCII letters (and the Kelvin sign, whose small form is one) are lower-cased;
  // surrogates read as U+FFFD.
  std::pmr::u16string lower_;
  std::pmr::vector<uint32_t> marks_;  // ascending: where each unit that a mark starts with stands
};

}  // namespace SkribText
