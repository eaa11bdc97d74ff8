#include "ui/pages/lists/topic_texts.h"

#include "platform/corekit/mv_string.h"

namespace pages {

std::u16string CollapseBlanks(std::u16string_view text) {
  std::u16string out;
  bool blank = false;
  for (char16_t c : text) {
    if (c == u' ' || c == u'\r' || c == u'\n') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += u' ';
    blank = false;
    out += c;
  }
  return out;
}

bool SameTopic(std::u16string_view a, std::u16string_view b) { return CMVStringW(a).CompareNoCase(b) == 0; }

}  // namespace pages
