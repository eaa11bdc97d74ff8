#pragma once
// Cuts a message text into plain runs, mentions, topics, URLs and face codes.
//
//   std::vector<SkribText::tagTextElement> elements;
//   Util::Skrib::ParseSkribText(text, elements, 1, 0);   // as the input windows do
//
// After a parse the elements cover the text from 0 to its length in ascending
// order, without gaps or overlaps. Positions count UTF-16 units.

#include <string>
#include <vector>

#include "core/api/export.h"
#include "platform/com/types.h"

namespace SkribText {

enum ETextElementType : int {
  kTextPlain = 0,
  kTextMention = 1,
  kTextTopic = 2,
  kTextUrl = 3,
  kTextFace = 5,
};

struct tagTextElement {
  int type = kTextPlain;
  std::u16string text;  // as it stands in the text, case kept
  int start = 0;
  int end = 0;  // one past the last unit
};

}  // namespace SkribText

namespace Util::Skrib {

/// Replaces `elements` with the parse of `text`; 0 for an empty text, which leaves
/// them as they were. `full_width_topic` also takes "＃" as a topic mark;
/// `short_url` finds URLs only while the short-URL prefix still follows.
SKRIB_EXPORT int ParseSkribText(const std::u16string& text, std::vector<SkribText::tagTextElement>& elements,
                                int full_width_topic, int short_url);

}  // namespace Util::Skrib

/// 1 when `pos` lies inside a URL of `text`: after its first unit, up to its end.
SKRIB_EXPORT int IsPosInUrlElement(int pos, const std::u16string& text);
