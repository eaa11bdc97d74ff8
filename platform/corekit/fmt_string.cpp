#include "platform/corekit/fmt_string.h"

#include "platform/corekit/mv_printf.h"

namespace {

bool IsNameChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

}  // namespace

void CFmtString::PropertyStr(std::u16string_view name, std::u16string_view value) {
  for (auto& [n, v] : props_) {
    if (n == name) {
      v = value;
      return;
    }
  }
  props_.emplace_back(name, value);
}

void CFmtString::PropertyDWord(std::u16string_view name, DWORD value, const char16_t* fmt) {
  std::u16string text;
  if (!MVFormatNumber(fmt, value, &text)) text = CMVStringW::FromUInt32(value);
  PropertyStr(name, text);
}

void CFmtString::PropertyLong(std::u16string_view name, LONG value, const char16_t* fmt) {
  std::u16string text;
  if (!MVFormatNumber(fmt, static_cast<UINT64>(static_cast<INT64>(value)), &text)) text = CMVStringW::FromInt32(value);
  PropertyStr(name, text);
}

void CFmtString::PropertyUInt64(std::u16string_view name, UINT64 value, const char16_t* fmt) {
  std::u16string text;
  if (!MVFormatNumber(fmt, value, &text)) text = CMVStringW::FromUInt64(value);
  PropertyStr(name, text);
}

void CFmtString::RemoveProperty(std::u16string_view name) {
  std::erase_if(props_, [&](const auto& p) { return p.first == name; });
}

const std::u16string* CFmtString::Find(std::u16string_view name) const {
  for (const auto& [n, v] : props_) {
    if (n == name) return &v;
  }
  return nullptr;
}

CMVStringW CFmtString::DoFormat(std::u16string_view templ) const {
  CMVStringW out;
  out.reserve(templ.size());
  std::size_t i = 0;
  while (i < templ.size()) {
    if (templ[i] != u'$') {
      out.push_back(templ[i++]);
      continue;
    }
    if (i + 1 < templ.size() && templ[i + 1] == u'$') {
      out.push_back(u'$');
      i += 2;
      continue;
    }
    std::size_t end = i + 1;
    while (end < templ.size() && IsNameChar(templ[end])) ++end;
    const std::u16string* value = nullptr;
    if (end < templ.size() && templ[end] == u'$' && end > i + 1) value = Find(templ.substr(i + 1, end - i - 1));
    if (value) {
      out += *value;
      i = end + 1;
    } else {
      out.push_back(u'$');  // not a placeholder: the closing '$' may open the next one
      ++i;
    }
  }
  return out;
}
