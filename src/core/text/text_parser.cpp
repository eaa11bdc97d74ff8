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
constexpr size_t kMaxMentionLength = 20;
using LinkRules::kSchemeEnd;
// What a parse needs besides its elements comes from the stack for a text of a few
// messages' length. A longer one takes a block that the thread keeps for the next long
// text, so that the heap does not give the pages back and fault them in again on every
// parse; past its size the heap gives the rest.
constexpr size_t kScratchBytes = 16 * 1024;
constexpr size_t kScratchUnits = 1200;
// Each of the five lists of found elements starts with room for one element in so many
// units; a unit's share of the scratch leaves room for them to grow once.
constexpr size_t kUnitsPerElement = 8;
constexpr size_t kScratchBytesPerUnit = 2 * 5 * sizeof(Span) / kUnitsPerElement;
constexpr size_t kKeptScratchBytes = 512 * 1024;

std::span<std::byte> KeptScratch(size_t units) {
  thread_local std::vector<std::byte> kept;
  const size_t wanted = std::min(units * kScratchBytesPerUnit, kKeptScratchBytes);
  if (kept.size() < wanted) kept.resize(wanted);
  return kept;
}

// The elements of each kind, each list in order and apart; kinds may overlap.
struct Found {
  Found(size_t units, std::pmr::memory_resource* memory)
      : topics(memory), urls(memory), mentions(memory), faces(memory), merged(memory) {
    // Enough for a text with marks here and there; one full of them makes its lists grow.
    for (Spans* spans : {&topics, &urls, &mentions, &faces, &merged}) spans->reserve(units / kUnitsPerElement + 1);
  }
  Spans topics, urls, mentions, faces;
  Spans merged;  // where two lists are merged
};

// Finds every kind of element in one pass over the marks. Each kind is looked for
// from where its last element ended (a link from one unit past it), as if it were
// alone in the text.
class ElementFinder {
 public:
  ElementFinder(const TextScan& scan, bool full_width, bool short_only, Found& found)
      : scan_(scan),
        found_(found),
        full_width_(full_width),
        // With `short_only` links are looked for only while a short link still follows.
        url_last_(short_only ? scan.FindLast(kShortUrlPrefix) : scan.size()) {}

  void Run() {
    TextScan::Marks marks(scan_);
    for (size_t at = marks.Next(); at != std::u16string::npos; at = marks.Next()) {
      switch (scan_[at]) {
        case kTopicMark:
          if (at >= topic_from_) Topic(at);
          break;
        case kTopicMarkFullWidth:
          if (full_width_ && at >= topic_from_) Topic(at);
          break;
        case kMentionMark:
        case kMentionMarkFullWidth:
          if (at >= mention_from_) Mention(at);
          break;
        case kFaceMark:
          if (at >= face_from_) Face(at);
          break;
        default:  // the ':' a link's scheme ends with
          if (url_last_ != std::u16string::npos && url_from_ <= url_last_ && at >= url_from_) Url(at);
          break;
      }
    }
  }

 private:
  // A topic no longer than the configured limit whose body holds more than marks and blanks.
  void Topic(size_t at) {
    if (!topic_limit_read_) {
      topic_limit_ = SKTopic::API::GetMaxLengthOfTopic();
      topic_limit_read_ = true;
    }
    if (topic_limit_ < 0) return;
    const auto limit = static_cast<size_t>(topic_limit_);
    // The match ends with the closing mark, so looking one unit past the limit decides.
    const size_t n = scan_.TopicBodyAt(at + 1, limit + 1, full_width_);
    if (n == 0 || n - 1 > limit) return;
    const std::u16string_view body = std::u16string_view(scan_.text()).substr(at + 1, n);
    if (LinkRules::IsBlankTopic(body)) return;
    topic_from_ = at + 1 + n;
    found_.topics.emplace_back(kTextTopic, at, topic_from_);
  }

  // Mentions are cut at their limit; one followed by a mail domain is an address.
  void Mention(size_t at) {
    const size_t n = scan_.AccountAt(at + 1, kMaxMentionLength);
    if (n == 0) return;
    const size_t end = at + 1 + n;
    for (std::u16string_view ending : kEmailEndings) {
      if (scan_.MatchesAt(end, ending)) return;
    }
    mention_from_ = end;
    found_.mentions.emplace_back(kTextMention, at, end);
  }

  void Face(size_t at) {
    if (!faces_asked_) {
      faces_ = Util::Core::GetService<IFaceService>();
      faces_asked_ = true;
    }
    if (!faces_) return;
    INT face_end = 0;
    const auto start = static_cast<INT>(at);
    // A service that answers an end outside the text is not believed.
    if (FAILED(faces_->MatchFaceCode(scan_.text(), start, start + 1, &face_end)) || face_end <= start ||
        static_cast<size_t>(face_end) > scan_.size())
      return;
    face_from_ = static_cast<size_t>(face_end);
    found_.faces.emplace_back(kTextFace, at, face_from_);
  }

  // A link's scheme ends at `colon`. Schemes that share a "://" cannot start at
  // different places, so the first one tried that starts where links are looked for is
  // the only one.
  void Url(size_t colon) {
    if (!scan_.MatchesAt(colon, kSchemeEnd)) return;
    for (std::u16string_view scheme : kUrlSchemes) {
      const size_t name = scheme.size() - kSchemeEnd.size();
      if (colon < url_from_ + name || !scan_.MatchesAt(colon - name, scheme.substr(0, name))) continue;
      const size_t host = colon + kSchemeEnd.size();
      const size_t end = scan_.LinkEndAt(host);
      if (end == host) {
        url_from_ = host + 1;
        return;
      }
      found_.urls.emplace_back(kTextUrl, colon - name, end);
      url_from_ = end + 1;
      return;
    }
  }

  const TextScan& scan_;
  Found& found_;
  const bool full_width_;
  const size_t url_last_;  // npos: no link is looked for
  size_t topic_from_ = 0, mention_from_ = 0, face_from_ = 0, url_from_ = 0;
  // Asked for at the first mark that needs them.
  int topic_limit_ = 0;
  bool topic_limit_read_ = false;
  ComPtr<IFaceService> faces_;
  bool faces_asked_ = false;
};

// The elements of one kind come in order and apart from each other; one that overlaps
// an element kept before it goes, so the kind found first wins. `kept` stays in order.
void KeepApart(Spans& kept, Spans& kind, Spans& merged) {
  if (kind.empty()) return;
  if (kept.empty()) {
    kept.swap(kind);
    return;
  }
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

// The kept elements with the plain stretches between them, each with its text. The
// elements already in `out` are filled again, so that their texts keep their memory.
void FillElements(const std::u16string& text, const Spans& kept, Elements& out) {
  size_t count = 0, cursor = 0;
  for (const Span& e : kept) {
    count += e.start > cursor ? 2 : 1;
    cursor = e.end;
  }
  count += cursor != text.size() ? 1 : 0;
  out.resize(count);
  tagTextElement* next = out.data();
  auto put = [&](ETextElementType type, size_t start, size_t end) {
    tagTextElement& element = *next++;
    element.type = type;
    element.text.clear();
    element.text.append(text.data() + start, end - start);
    element.start = static_cast<int>(start);
    element.end = static_cast<int>(end);
  };
  cursor = 0;
  for (const Span& e : kept) {
    if (e.start > cursor) put(kTextPlain, cursor, e.start);
    put(e.type, e.start, e.end);
    cursor = e.end;
  }
  if (cursor != text.size()) put(kTextPlain, cursor, text.size());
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
  Found found(text.size(), &arena);
  const TextScan scan(text);
  ElementFinder(scan, full_width_topic != 0, short_url != 0, found).Run();
  // Topics win over links, links over mentions, mentions over faces.
  KeepApart(found.topics, found.urls, found.merged);
  KeepApart(found.topics, found.mentions, found.merged);
  KeepApart(found.topics, found.faces, found.merged);
  FillElements(text, found.topics, elements);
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
