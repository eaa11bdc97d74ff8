#include "core/text/api/common_text.h"

#include <unordered_set>

#include "core/api/strings.h"
#include "core/text/api/time_text.h"

namespace {

constexpr char16_t kEllipsis[] = u"...";
constexpr DWORD kTenThousand = 10000;
constexpr DWORD kHundredThousand = 100000;
constexpr DWORD kHundredMillion = 100000000;
constexpr DWORD kBillion = 1000000000;
constexpr int kMinEmailLength = 5;

bool IsAsciiLowerOrDigit(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

void ReplaceAll(CMVStringW& text, std::u16string_view from, std::u16string_view to) { text.Replace(from, to); }

}  // namespace

namespace SKCommon::API {

CMVStringW TranslateString(CMVStringW text) {
  ReplaceAll(text, u"\r\n", u"\r");
  ReplaceAll(text, u"\n", u"\r");
  ReplaceAll(text, u"\r", u" ");
  CMVStringW out;
  for (char16_t c : text) {
    if (c == u' ' && !out.empty() && out.back() == u' ') continue;
    out.push_back(c);
  }
  return out;
}

CMVStringW UrlDecode(CMVStringW text) {
  static constexpr std::pair<std::u16string_view, std::u16string_view> kEntities[] = {
      {u"&apos;", u"'"}, {u"&quot;", u"\""}, {u"&nbsp;&nbsp;", u"\t"},
      {u"&lt;", u"<"},   {u"&gt;", u">"},    {u"&amp;", u"&"},
  };
  for (const auto& [entity, plain] : kEntities) ReplaceAll(text, entity, plain);
  return text;
}

CMVStringW GetCountWStr(CMVStringW text, int width) {
  long budget = 2L * width;
  for (size_t i = 0; i < text.size(); ++i) {
    budget -= text[i] > 0xFF ? 2 : 1;
    if (budget < 0) return text.Left(static_cast<int>(i)) + kEllipsis;
  }
  return text;
}

int RemoveRepeatUin(IMVArrayRead* uins, IMVArray** out) {
  if (!uins || !out) return 0;
  if (!*out) *out = Util::Data::CreateMVArray().Detach();
  if (!*out) return 0;
  std::unordered_set<DWORD> held;
  for (DWORD i = 0, n = (*out)->GetCount(); i < n; ++i) {
    DWORD uin = 0;
    if ((*out)->GetAt(i, &uin)) held.insert(uin);
  }
  for (DWORD i = 0, n = uins->GetCount(); i < n; ++i) {
    DWORD uin = 0;
    if (uins->GetAt(i, &uin) && held.insert(uin).second) (*out)->Append(uin);
  }
  return 1;
}

int IsEmailFormat(CMVStringW text) {
  text.MakeLower();
  if (text.GetLength() < kMinEmailLength) return 0;
  if (!IsAsciiLowerOrDigit(text[0])) return 0;
  size_t at = text.find(u'@');
  if (at == CMVStringW::npos || at == 0 || at + 1 == text.size() || text.find(u'@', at + 1) != CMVStringW::npos) {
    return 0;
  }
  for (size_t i = 1; i < at; ++i) {
    char16_t c = text[i];
    if (!IsAsciiLowerOrDigit(c) && c != u'-' && c != u'_' && c != u'.') return 0;
  }
  std::u16string_view domain = std::u16string_view(text).substr(at + 1);
  for (char16_t c : domain) {
    if (!IsAsciiLowerOrDigit(c) && c != u'-' && c != u'.') return 0;
  }
  if (domain.find(u"..") != std::u16string_view::npos) return 0;
  size_t dot = domain.find(u'.');
  if (dot == std::u16string_view::npos || dot == 0 || dot + 1 == domain.size()) return 0;
  return 1;
}

CMVStringW FormatNumToString(DWORD n) {
  CMVStringW text;
  if (n < kTenThousand) {
    text.Format(u"%lu", n);
    return text;
  }
  if (n < kHundredMillion) {
    if (n < kHundredThousand) {
      text.Format(u"%lu.%d", n / kTenThousand, static_cast<int>(n / 1000 % 10));
    } else {
      text.Format(u"%lu", n / kTenThousand);
    }
    return text + LoadPluginString(u"Skrib_OverNumWang");
  }
  if (n < kBillion) {
    text.Format(u"%lu.%d", n / kHundredMillion, static_cast<int>(n / 10000000 % 10));
  } else {
    text.Format(u"%lu", n / kHundredMillion);
  }
  return text + LoadPluginString(u"Skrib_OverNumYi");
}

LONG ConverTimeToString(DWORD time, CMVBSTR& text) {
  FormatMsgTimeText(time, text, 0);
  return S_OK;
}

}  // namespace SKCommon::API
