// The message text parser over any UTF-16 text, lone surrogates and all: its
// elements cover the text in order, each holding the units it stands for.

#include <string>
#include <vector>

#include "core/text/api/text_parser.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz {

int TextParser(const uint8_t* data, std::size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const int full_width_topic = data[0] & 1;
  const int short_url = (data[0] >> 1) & 1;
  std::u16string text;
  for (std::size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

  std::vector<SkribText::tagTextElement> elements;
  const int parsed = Util::Skrib::ParseSkribText(text, elements, full_width_topic, short_url);
  if (text.empty()) {
    Expect(parsed == 0 && elements.empty(), "an empty text has no elements");
    return 0;
  }
  int cursor = 0;
  for (const SkribText::tagTextElement& e : elements) {
    Expect(e.start == cursor && e.end > e.start, "elements follow each other without gaps");
    Expect(text.compare(static_cast<std::size_t>(e.start), e.text.size(), e.text) == 0 &&
               e.text.size() == static_cast<std::size_t>(e.end - e.start),
           "an element holds its own units");
    // The position test parses as the input windows do.
    if (e.type == SkribText::kTextUrl && full_width_topic == 1 && short_url == 0) {
      Expect(IsPosInUrlElement(e.end, text) == 1, "a URL holds its end");
    }
    cursor = e.end;
  }
  Expect(cursor == static_cast<int>(text.size()), "elements cover the whole text");
  return 0;
}

}  // namespace fuzz
