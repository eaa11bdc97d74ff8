#include "core/text/api/text_parser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <vector>

#include "core/api/constants.h"
#include "core/api/core.h"
#include "core/openers/api/topic_limits.h"
#include "core/text/text_scan.h"
#include "platform/services/face_service.h"

namespace SkribText {
namespace {

using Elements = std::vector<tagTextElement>;

// An element found, before its text is copied: only those kept get one.
struct Span {
  Span(ETextElementType t, size_t from, size_t to)
      : type(t), start(static_cast<uint32_t>(from)), end(static_cast<uint32_t>(to)) {}
  ETextElementType type;
  uint32_t start, end;  // texts count their units in an int
};
using Spans = std::pmr::vector<Span>;

constexpr std::u16string_view kEmailEndings[] = {u".com", u".net"};
// A topic of only these is empty.
constexpr std::u16string_view kTopicBlanks = u"#\r\n\t \u3000";
constexpr size_t kMaxMentionLength = 20;
constexpr size_t kEmailEndingLength = 4;
// What a parse needs besides its elements comes from the stack for a text of a few
// messages' length. A longer one takes a block that the thread keeps for the next long
// text, so that the heap does not give the pages back and fault them in again on every
// parse; past its size the heap gives the rest.
constexpr size_t kScratchBytes = 16 * 1024;
constexpr size_t kScratchUnits = 1200;
// About what a unit needs at most: its copy, its place, and a found element in each of three lists.
constexpr size_t kScratchBytesPerUnit = 48;
constexpr size_t kKeptScratchBytes = 512 * 1024;

std::span<std::byte> KeptScratch(size_t units) {
  thread_local std::vector<std::byte> kept;
  const size_t wanted = std::min(units * kScratchBytesPerUnit, kKeptScratchBytes);
  if (kept.size() < wanted) kept.resize(wanted);
  return kept;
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

void FindTopicElements(const TextScan& scan, Spans& out, bool full_width) {
  std::span<const std::u16string_view> marks =
      full_width ? std::span<const std::u16string_view>(kTopicMarksFullWidth) : kTopicMarksHalfWidth;
  TextScan::Cursor cursor;
  size_t body_end = 0;
  for (size_t at = scan.FindMark(marks, 0, cursor); at != std::u16string::npos;) {
    if (MatchTopicBody(scan, full_width, at + 1, &body_end)) {
      out.emplace_back(kTextTopic, at, body_end);
      at = scan.FindMark(marks, body_end, cursor);
    } else {
      at = scan.FindMark(marks, at + 1, cursor);
    }
  }
}

// With `short_only` the search ends where no short link follows any more.
void FindUrlElements(const TextScan& scan, Spans& out, bool short_only) {
  const size_t last = short_only ? scan.FindLast(kShortUrlPrefix) : scan.size();
  TextScan::Cursor cursor;
  size_t from = 0, end = 0, body_end = 0;
  while (last != std::u16string::npos && from <= last) {
    const size_t start = scan.FindScheme(kUrlSchemes, from, cursor, &end);
    if (start == std::u16string::npos) return;
    if (MatchUrlBody(scan, end, &body_end)) {
      out.emplace_back(kTextUrl, start, body_end);
      from = body_end + 1;
    } else {
      from = end + 1;
    }
  }
}

void FindMentionElements(const TextScan& scan, Spans& out) {
  TextScan::Cursor cursor;
  size_t body_end = 0;
  for (size_t at = scan.FindMark(kMentionMarks, 0, cursor); at != std::u16string::npos;) {
    if (MatchMentionBody(scan, at + 1, &body_end)) {
      out.emplace_back(kTextMention, at, body_end);
      at = scan.FindMark(kMentionMarks, body_end, cursor);
    } else {
      at = scan.FindMark(kMentionMarks, at + 1, cursor);
    }
  }
}

void FindFaceElements(const TextScan& scan, Spans& out) {
  ComPtr<IFaceService> faces = Util::Core::GetService<IFaceService>();
  if (!faces) return;
  const std::span<const std::u16string_view> mark(&kFaceMark, 1);
  TextScan::Cursor cursor;
  for (size_t at = scan.FindMark(mark, 0, cursor); at != std::u16string::npos;) {
    INT face_end = 0;
    const auto start = static_cast<INT>(at);
    // A service that answers an end outside the text is not believed.
    if (SUCCEEDED(faces->MatchFaceCode(scan.text(), start, start + 1, &face_end)) && face_end > start &&
        static_cast<size_t>(face_end) <= scan.size()) {
      out.emplace_back(kTextFace, at, static_cast<size_t>(face_end));
      at = scan.FindMark(mark, static_cast<size_t>(face_end), cursor);
    } else {
      at = scan.FindMark(mark, at + 1, cursor);
    }
  }
}

// The elements of one kind come in order and apart from each other; one that overlaps
// an element kept before it goes, so the kind found first wins. `kept` stays in order.
void KeepApart(Spans& kept, Spans& kind, Spans& merged) {
  merged.clear();
  size_t next = 0;  // the first kept element that ends after the one looked at starts
  for (const Span& e : kind) {
    while (next < kept.size() && kept[next].end <= e.start) merged.push_back(kept[next++]);
    if (next < kept.size() && kept[next].start < e.end) continue;
    merged.push_back(e);
  }
  merged.insert(merged.end(), kept.begin() + static_cast<std::ptrdiff_t>(next), kept.end());
  kept.swap(merged);
  kind.clear();
}

// The kept elements with the plain stretches between them, each with its text.
void FillElements(const std::u16string& text, const Spans& kept, Elements& out) {
  size_t count = 0, cursor = 0;
  for (const Span& e : kept) {
    count += e.start > cursor ? 2 : 1;
    cursor = e.end;
  }
  out.clear();
  out.reserve(count + (cursor != text.size() ? 1 : 0));
  auto append = [&](ETextElementType type, size_t start, size_t end) {
    out.push_back({type, text.substr(start, end - start), static_cast<int>(start), static_cast<int>(end)});
  };
  cursor = 0;
  for (const Span& e : kept) {
    if (e.start > cursor) append(kTextPlain, cursor, e.start);
    append(e.type, e.start, e.end);
    cursor = e.end;
  }
  if (cursor != text.size()) append(kTextPlain, cursor, text.size());
}

}  // namespace
}  // namespace SkribText

namespace Util::Skrib {

int ParseSkribText(const std::u16string& text, std::vector<SkribText::tagTextElement>& elements, int full_width_topic,
                   int short_url) {
  using namespace SkribText;
  if (text.empty()) return 0;
  std::array<std::byte, kScratchBytes> stack;
  const std::span<std::byte> scratch =
      text.size() <= kScratchUnits ? std::span<std::byte>(stack) : KeptScratch(text.size());
  std::pmr::monotonic_buffer_resource arena(scratch.data(), scratch.size());
  std::pmr::memory_resource* memory = &arena;
  const TextScan scan(text, memory);
  Spans kept(memory), found(memory), merged(memory);
  for (Spans* spans : {&kept, &found, &merged}) spans->reserve(scan.MarkCount());
  FindTopicElements(scan, kept, full_width_topic != 0);
  FindUrlElements(scan, found, short_url != 0);
  KeepApart(kept, found, merged);
  FindMentionElements(scan, found);
  KeepApart(kept, found, merged);
  FindFaceElements(scan, found);
  KeepApart(kept, found, merged);
  FillElements(text, kept, elements);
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
