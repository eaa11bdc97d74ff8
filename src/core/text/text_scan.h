#pragma once
// The parser's view of one text. Marks and bodies are matched on the text with its
// ASCII letters lower-cased (and the Kelvin sign read as the "k" it lower-cases to;
// surrogates read as U+FFFD): every mark and body is ASCII or has no case. Each unit is
// read so as it is looked at, so a parse makes no copy of the text.
// The places where a mark's first unit stands are found sixteen units at a time, in
// one pass for every kind of mark; a link's path is read once, after its host.
// The bodies of topics, mentions and link hosts are read by hand, each as the first
// match of its grammar (written beside each) that starts at the given place.

#include <bit>
#include <cstddef>
#include <string>
#include <string_view>

namespace SkribText {

class TextScan {
 public:
  explicit TextScan(const std::u16string& text) : text_(text) {}

  const std::u16string& text() const { return text_; }
  size_t size() const { return text_.size(); }
  char16_t operator[](size_t at) const { return text_[at]; }

  /// The places, in ascending order, where a unit that some mark starts with (or a
  /// link's scheme ends with) stands: "#@＃＠" and ":/".
  class Marks {
   public:
    explicit Marks(const TextScan& scan) : text_(scan.text_.data()), size_(scan.text_.size()) {}
    /// The next such place; npos after the last.
    size_t Next() {
      while (bits_ == 0) {
        if (next_ >= size_) return std::u16string::npos;
        Load();
      }
      const size_t at = base_ + static_cast<size_t>(std::countr_zero(bits_));
      bits_ &= bits_ - 1;
      return at;
    }

   private:
    void Load();  // the marks of the next block into `bits_`

    const char16_t* text_;
    size_t size_;
    size_t base_ = 0, next_ = 0;  // where the block of `bits_` starts, and the one after it
    unsigned bits_ = 0;           // one bit a unit of the block, from the lowest
  };

  /// True when the matched units from `at` on are `lower`, all within the text.
  bool MatchesAt(size_t at, std::u16string_view lower) const {
    if (at > text_.size() || text_.size() - at < lower.size()) return false;
    for (size_t i = 0; i < lower.size(); ++i) {
      if (Matched(text_[at + i]) != lower[i]) return false;
    }
    return true;
  }
  /// Where `lower` starts last in the matched text; npos when nowhere.
  size_t FindLast(std::u16string_view lower) const;

  /// The length of a topic's body and closing mark at `at`, within `limit` units; 0
  /// when there is none (the link rules' topic body).
  size_t TopicBodyAt(size_t at, size_t limit, bool full_width) const;
  /// The length of an account name at `at`, within `limit` units: `[a-z][-a-z0-9_]*`.
  size_t AccountAt(size_t at, size_t limit) const;
  /// Where a link whose host starts at `host` ends; `host` when no host stands there (the link rules).
  size_t LinkEndAt(size_t host) const;
  /// The matched unit at `at`, or 0 past the end.
  char16_t MatchedAt(size_t at) const { return at < text_.size() ? Matched(text_[at]) : u'\0'; }

  /// A unit as marks and bodies are matched on.
  static char16_t Matched(char16_t c) {
    char16_t m = static_cast<char16_t>(c - u'A') < 26 ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    m = c == u'\u212A' ? u'k' : m;  // the Kelvin sign
    return c >= 0xD800 && c <= 0xDFFF ? u'\uFFFD' : m;
  }

 private:
  const std::u16string& text_;
};

}  // namespace SkribText
