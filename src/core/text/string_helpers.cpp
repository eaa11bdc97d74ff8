#include "core/text/api/string_helpers.h"

#include <array>
#include <utility>

#include "core/api/constants.h"

namespace {

constexpr std::u16string_view kTrimSet = u" \r\n\t";
constexpr std::u16string_view kWordDelimiters = u" ;";
constexpr int kMaxTagWidth = 8;
constexpr size_t kMaxTagCount = 10;
constexpr int kHashRotation = 13;

constexpr std::array<std::pair<DWORD, std::u16string_view>, 7> kReportPageNames{{
    {1, u"homepage"},
    {3, u"at"},
    {4, u"user"},
    {7, u"topic"},
    {20, u"search"},
    {16, u"following"},
    {17, u"follower"},
}};

bool IsBreakOrBlank(char16_t c) { return c == u'\r' || c == u'\n' || c == u' '; }

}  // namespace

namespace Util::Skrib {

CMVStringW StrReturnToSpace(const CMVStringW& text) {
  CMVStringW out(text);
  for (char16_t& c : out) {
    if (c == u'\n') c = u' ';
  }
  return out;
}

int IsShortUrl(CMVStringW text) { return text.MakeLower().Find(SkribText::kShortUrlPrefix) >= 0 ? 1 : 0; }

void GetReportPageName(CMVStringW& out, ESKPAGE_TYPE page) {
  out = u"other";
  for (const auto& [type, name] : kReportPageNames) {
    if (type == page) out = name;
  }
}

}  // namespace Util::Skrib

CMVStringW CollapseLineBreaks(CMVStringW text) {
  CMVStringW out;
  bool pending_blank = false;
  for (char16_t c : text) {
    if (IsBreakOrBlank(c)) {
      pending_blank = !out.empty();
      continue;
    }
    if (pending_blank) out.push_back(u' ');
    pending_blank = false;
    out.push_back(c);
  }
  return out;
}

CMVStringW TrimBlankCopy(CMVStringW text) { return text.Trim(kTrimSet); }

int GetTextByteWidth(CMVStringW text) {
  int count = 0;
  for (char16_t c : text) count += c < 0x80 ? 1 : 2;
  return (count + 1) / 2;
}

bool IsAccountChar(char16_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

void SplitWordList(const CMVStringW& text, std::vector<CMVStringW>& out) {
  out.clear();
  CMVStringW trimmed(text);
  trimmed.Trim();
  int pos = 0;
  for (CMVStringW token = trimmed.Tokenize(kWordDelimiters, &pos); pos >= 0;
       token = trimmed.Tokenize(kWordDelimiters, &pos)) {
    if (!token.empty()) out.push_back(token);
  }
}

int NormalizeListTags(CMVStringW text, CMVStringW& out) {
  std::vector<CMVStringW> tags;
  SplitWordList(text, tags);
  if (tags.size() > kMaxTagCount) return 0;
  CMVStringW joined;
  for (const CMVStringW& tag : tags) {
    if (GetTextByteWidth(tag) > kMaxTagWidth) return 0;
    if (!joined.empty()) joined.push_back(u';');
    joined += tag;
  }
  out = joined;
  return 1;
}

DWORD PackChars(const CMVStringW& text) {
  DWORD packed = 0;
  for (char16_t c : text) packed = (packed << 8) + (c & 0xFF);
  return packed;
}

void FormatPackedChars(CMVStringW& out, DWORD packed) {
  out.clear();
  bool started = false;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char16_t byte = static_cast<char16_t>((packed >> shift) & 0xFF);
    started = started || byte != 0;
    if (started) out.push_back(byte);
  }
}

CMVStringW FormatPackedChars(DWORD packed) {
  CMVStringW out;
  FormatPackedChars(out, packed);
  return out;
}

DWORD HashTopicText(const char16_t* text) {
  DWORD hash = 0;
  for (const char16_t* c = text; c && *c; ++c) {
    hash = ((hash >> kHashRotation) | (hash << (32 - kHashRotation))) + *c;
  }
  return hash;
}

bool IsWholeNumberAt(std::u16string_view text, size_t at, size_t length) {
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  if (at > text.size() || length > text.size() - at) return false;
  const size_t end = at + length;
  return (at == 0 || !digit(text[at - 1])) && (end == text.size() || !digit(text[end]));
}
