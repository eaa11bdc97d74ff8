#include "core/text/api/text_parser.h"

#include <algorithm>

#include "core/api/constants.h"
#include "core/api/core.h"
#include "core/openers/api/topic_limits.h"
#include "core/text/text_scan.h"
#include "platform/services/face_service.h"

namespace SkribText {
namespace {

using Elements = std::vector<tagTextElement>;

constexpr std::u16string_view kEmailEndings[] = {u".com", u".net"};
// A topic of only these is empty.
constexpr std::u16string_view kTopicBlanks = u"#\r\n\t \u3000";
constexpr size_t kMaxMentionLength = 20;
constexpr size_t kEmailEndingLength = 4;

void Append(Elements& out, const TextScan& scan, ETextElementType type, size_t start, size_t end) {
  out.push_back({type, scan.text().substr(start, end - start), static_cast<int>(start), static_cast<int>(end)});
}

// A topic no longer than the configured limit whose body holds more than marks and blanks.
bool MatchTopicBody(const TextScan& scan, bool full_width, size_t at, size_t* out_end) {
  int max_length = SKTopic::API::GetMaxLengthOfTopic();
  if (max_length < 0) return false;
  // The match ends with the closing mark, so looking one unit past the limit decides.
  size_t n = scan.TopicBodyAt(at, static_cast<size_t>(max_length) + 1, full_width);
  if (n == 0 || n - 1 > static_cast<size_t>(max_length)) return false;
  *out_end = at + n;
  std::u16string_view body = std::u16string_view(scan.text()).substr(at, n);
  return body.find_first_not_of(kTopicBlanks) != std::u16string_view::npos;
}

bool MatchUrlBody(const TextScan& scan, size_t at, size_t* out_end) {
  size_t n = scan.UrlHostAt(at);
  if (n == 0) return false;
  size_t end = at + n;
  if (scan.Lower(end, 1) == u":") end = scan.DigitsEnd(end + 1);
  if (scan.Lower(end, 1) == u"/") end += scan.UrlRunLength(end);
  *out_end = end;
  return true;
}

// Mentions are cut at their limit; one followed by a mail domain is an address.
bool MatchMentionBody(const TextScan& scan, size_t at, size_t* out_end) {
  size_t n = scan.AccountAt(at, kMaxMentionLength);
  if (n == 0) return false;
  *out_end = at + n;
  std::u16string_view after = scan.Lower(at + n, kEmailEndingLength);
  return std::find(std::begin(kEmailEndings), std::end(kEmailEndings), after) == std::end(kEmailEndings);
}

void FindTopicElements(TextScan& scan, Elements& out, bool full_width) {
  std::span<const std::u16string_view> marks =
      full_width ? std::span<const std::u16string_view>(kTopicMarksFullWidth) : kTopicMarksHalfWidth;
  size_t start = 0, end = 0, body_end = 0;
  bool found = scan.FindFirstOf(marks, 0, &start, &end);
  while (found) {
    if (MatchTopicBody(scan, full_width, end, &body_end)) {
      Append(out, scan, kTextTopic, start, body_end);
      found = scan.FindFirstOf(marks, body_end, &start, &end);
    } else {
      found = scan.FindFirstOf(marks, end, &start, &end);
    }
  }
}

// With `short_only` the search ends where no short link follows any more.
void FindUrlElements(TextScan& scan, Elements& out, bool short_only) {
  size_t from = 0, start = 0, end = 0, body_end = 0;
  while (true) {
    if (short_only && !scan.FindFrom(kShortUrlPrefix, from, &start, &end)) return;
    if (!scan.FindFirstOf(kUrlSchemes, from, &start, &end)) return;
    if (MatchUrlBody(scan, end, &body_end)) {
      Append(out, scan, kTextUrl, start, body_end);
      from = body_end + 1;
    } else {
      from = end + 1;
    }
  }
}

void FindMentionElements(TextScan& scan, Elements& out) {
  size_t start = 0, end = 0, body_end = 0;
  bool found = scan.FindFirstOf(kMentionMarks, 0, &start, &end);
  while (found) {
    if (MatchMentionBody(scan, end, &body_end)) {
      Append(out, scan, kTextMention, start, body_end);
      found = scan.FindFirstOf(kMentionMarks, body_end, &start, &end);
    } else {
      found = scan.FindFirstOf(kMentionMarks, end, &start, &end);
    }
  }
}

void FindFaceElements(TextScan& scan, Elements& out) {
  ComPtr<IFaceService> faces = Util::Core::GetService<IFaceService>();
  size_t start = 0, end = 0;
  bool found = scan.FindFrom(kFaceMark, 0, &start, &end);
  while (found) {
    INT face_end = 0;
    // A service that answers an end outside the text is not believed.
    if (faces &&
        SUCCEEDED(faces->MatchFaceCode(scan.text(), static_cast<INT>(start), static_cast<INT>(end), &face_end)) &&
        face_end > static_cast<INT>(start) && static_cast<size_t>(face_end) <= scan.size()) {
      Append(out, scan, kTextFace, start, static_cast<size_t>(face_end));
      found = scan.FindFrom(kFaceMark, static_cast<size_t>(face_end), &start, &end);
    } else {
      found = scan.FindFrom(kFaceMark, end, &start, &end);
    }
  }
}

// The elements of one kind come in order and apart from each other; one that overlaps
// an element kept before it goes, so the kind found first wins. `kept` stays in order.
void KeepApart(Elements& kept, Elements& kind, Elements& merged) {
  merged.clear();
  merged.reserve(kept.size() + kind.size());
  size_t next = 0;  // the first kept element that ends after the one looked at starts
  for (tagTextElement& e : kind) {
    while (next < kept.size() && kept[next].end <= e.start) merged.push_back(std::move(kept[next++]));
    if (next < kept.size() && kept[next].start < e.end) continue;
    merged.push_back(std::move(e));
  }
  for (; next < kept.size(); ++next) merged.push_back(std::move(kept[next]));
  kept.swap(merged);
  kind.clear();
}

void FillPlainTextElements(const TextScan& scan, Elements& kept, Elements& out) {
  out.clear();
  out.reserve(2 * kept.size() + 1);
  size_t cursor = 0;
  for (tagTextElement& e : kept) {
    if (static_cast<size_t>(e.start) > cursor) Append(out, scan, kTextPlain, cursor, static_cast<size_t>(e.start));
    cursor = static_cast<size_t>(e.end);
    out.push_back(std::move(e));
  }
  if (cursor != scan.size()) Append(out, scan, kTextPlain, cursor, scan.size());
}

}  // namespace
}  // namespace SkribText

namespace Util::Skrib {

int ParseSkribText(const std::u16string& text, std::vector<SkribText::tagTextElement>& elements, int full_width_topic,
                   int short_url) {
  using namespace SkribText;
  if (text.empty()) return 0;
  TextScan scan(text);
  Elements kept, found, merged;
  FindTopicElements(scan, kept, full_width_topic != 0);
  FindUrlElements(scan, found, short_url != 0);
  KeepApart(kept, found, merged);
  FindMentionElements(scan, found);
  KeepApart(kept, found, merged);
  FindFaceElements(scan, found);
  KeepApart(kept, found, merged);
  FillPlainTextElements(scan, kept, elements);
  return 1;
}

}  // namespace Util::Skrib

int IsPosInUrlElement(int pos, const std::u16string& text) {
  std::vector<SkribText::tagTextElement> elements;
  Util::Skrib::ParseSkribText(text, elements, 1, 0);
  for (const SkribText::tagTextElement& e : elements) {
    if (e.type == SkribText::kTextUrl && e.start < pos && pos <= e.end) return 1;
  }
  return 0;
}
