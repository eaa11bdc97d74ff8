#pragma once
// Fills a template's "$Name$" placeholders with named properties, in one pass:
// a value is never searched for placeholders, so outside text cannot inject any.
//
//   CFmtString fmt;
//   fmt.PropertyStr(u"NICK", nick);
//   fmt.PropertyDWord(u"COUNT", n);
//   CMVStringW text = fmt.DoFormat(LoadPluginString(u"Skrib_Fans_Count"));
//
// Names are letters, digits and '_' and match case-sensitively. A placeholder
// without a property stays as it stands; "$$" gives one '$'.

#include <string_view>
#include <utility>
#include <vector>

#include "platform/corekit/export.h"
#include "platform/corekit/mv_string.h"

class COREKIT_EXPORT CFmtString {
 public:
  /// Sets (or replaces) a property.
  void PropertyStr(std::u16string_view name, std::u16string_view value);
  /// A number written with a one-number format of the wide printf ("%lu", "%d",
  /// "%08X"); any other format writes plain decimal.
  void PropertyDWord(std::u16string_view name, DWORD value, const char16_t* fmt = u"%lu");
  void PropertyLong(std::u16string_view name, LONG value, const char16_t* fmt = u"%d");
  void PropertyUInt64(std::u16string_view name, UINT64 value, const char16_t* fmt = u"%I64u");
  bool HasProperty(std::u16string_view name) const { return Find(name) != nullptr; }
  void RemoveProperty(std::u16string_view name);
  void Clear() { props_.clear(); }

  CMVStringW DoFormat(std::u16string_view templ) const;

 private:
  const std::u16string* Find(std::u16string_view name) const;

  std::vector<std::pair<std::u16string, std::u16string>> props_;
};
