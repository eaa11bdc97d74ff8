#include "core/openers/api/web_jumps.h"
#include "platform/os/mv_regex.h"

namespace {

constexpr char16_t kSelfClosingTag[] = u"<\\c\\a*[^>]*/>";
constexpr char16_t kOpeningTag[] = u"<\\c\\a*[^>]*>";
constexpr char16_t kTagName[] = u"<\\c\\a*";
constexpr char16_t kAnyTag[] = u"</?[a-zA-Z]+[^>]*>";

// Where a piece at `at` starts when the line break right before it goes with it.
std::size_t WithLineBreak(const std::u16string& text, std::size_t at) {
  if (at >= 2 && text[at - 2] == u'\r' && text[at - 1] == u'\n') return at - 2;
  if (at >= 1 && (text[at - 1] == u'\r' || text[at - 1] == u'\n')) return at - 1;
  return at;
}

void EraseAll(std::u16string& text, const std::u16string& piece) {
  if (piece.empty()) return;
  std::u16string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(piece); at != std::u16string::npos; at = text.find(piece, from)) {
    out.append(text, from, at - from);
    from = at + piece.size();
  }
  out.append(text, from, std::u16string::npos);
  text = std::move(out);
}

void RemoveSelfClosing(std::u16string& text) {
  CMVRegex tag;
  if (!tag.Compile(kSelfClosingTag)) return;
  CMVRegex::Match m;
  while (tag.Search(text, 0, &m)) {
    const std::size_t start = WithLineBreak(text, m.begin);
    EraseAll(text, text.substr(start, m.end - start));
  }
}

void RemovePairs(std::u16string& text) {
  CMVRegex opening, name;
  if (!opening.Compile(kOpeningTag) || !name.Compile(kTagName)) return;
  CMVRegex::Match open, named;
  while (opening.Search(text, 0, &open)) {
    if (!name.MatchAt(text, open.begin, &named)) return;
    const std::u16string closing = u"</" + text.substr(named.begin + 1, named.end - named.begin - 1) + u">";
    const std::size_t start = WithLineBreak(text, open.begin);
    const std::size_t close = text.find(closing, open.end);
    if (close == std::u16string::npos) {
      // A tag that is never closed takes the rest of the text with it.
      text.erase(start);
      return;
    }
    text.erase(start, close + closing.size() - start);
  }
}

void RemoveRest(std::u16string& text) {
  CMVRegex tag;
  if (!tag.Compile(kAnyTag)) return;
  CMVRegex::Match m;
  while (tag.Search(text, 0, &m)) EraseAll(text, text.substr(m.begin, m.length()));
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

}  // namespace

namespace SKWeb::API {

void RemoveHtmlTag(CMVStringW& text) {
  std::u16string work = text;
  RemoveSelfClosing(work);
  RemovePairs(work);
  RemoveRest(work);
  bool blank = true;
  for (char16_t c : work) blank = blank && IsBlank(c);
  text = blank ? CMVStringW() : CMVStringW(work);
}

}  // namespace SKWeb::API
