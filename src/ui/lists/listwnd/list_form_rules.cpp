/*
 * Checks the texts of a named list's form and converts them between the edit's form and the
 * request's. The checks take the text as typed, so a description is measured before its line
 * breaks are normalised. CheckTags ends by calling NormalizeTags, so tags it accepts also pass the
 * split used when the request is built.
 */
#include "ui/lists/listwnd/list_form_rules.h"

#include <algorithm>

#include "core/text/api/string_helpers.h"

namespace lists_ui {

namespace {

int Width(std::u16string_view text) { return GetTextByteWidth(CMVStringW(std::u16string(text))); }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

}  // namespace

NameCheck CheckName(std::u16string_view name) {
  if (name.empty()) return NameCheck::kEmpty;
  if (name.size() > kNameMaxUnits) return NameCheck::kTooLong;
  if (!std::all_of(name.begin(), name.end(), [](char16_t c) { return IsAccountChar(c); })) return NameCheck::kBadChar;
  return NameCheck::kValid;
}

bool CheckDescription(std::u16string_view description) { return Width(description) <= kDescriptionMaxWidth; }

TagCheck CheckTags(std::u16string_view tags) {
  int count = 0;
  std::u16string_view rest = tags;
  while (true) {
    const std::size_t space = rest.find(u' ');
    // When no space is left, the piece is the whole remainder, so the last tag is measured and
    // counted before the loop ends. Two spaces in "a  b" give "a", "" and "b", and a count of 2.
    const std::u16string_view piece = rest.substr(0, space);
    if (Width(piece) > kTagMaxWidth) return TagCheck::kTooWide;
    if (!piece.empty()) ++count;
    if (space == std::u16string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  if (count > kTagMaxCount) return TagCheck::kTooMany;
  // Semicolons separate tags in the request too: more than ten such pieces is refused there.
  std::u16string normalised;
  if (!NormalizeTags(tags, normalised)) return TagCheck::kTooMany;
  return TagCheck::kValid;
}

std::u16string NormalizeDescription(std::u16string text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  auto strip_ends = [&text](char16_t c) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == c) ++start;
    text.erase(0, start);
    while (!text.empty() && text.back() == c) text.pop_back();
  };
  // "\r\nabc" starts with CR, so the LF pass leaves it alone; the CR pass then gives "\nabc".
  strip_ends(u'\n');
  strip_ends(u'\r');
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      // Skipping the LF of a pair makes CR LF one line break, the same as a lone CR.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out.push_back(u'\n');
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool NormalizeTags(std::u16string_view tags, std::u16string& out) {
  CMVStringW joined;
  if (!NormalizeListTags(CMVStringW(std::u16string(tags)), joined)) return false;
  out = std::u16string(joined);
  return true;
}

std::u16string TagsForEdit(std::u16string tags) {
  std::replace(tags.begin(), tags.end(), u';', u' ');
  return tags;
}

}  // namespace lists_ui
