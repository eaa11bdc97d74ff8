#include "core/openers/web_address.h"

#include "core/api/strings.h"
#include "platform/services/url.h"

namespace openers {

WebAddress::WebAddress(Sign sign) {
  if (sign == Sign::kSigned) {
    Util::URL::GetSignFmt(fmt_);
  } else {
    fmt_.PropertyStr(u"WebRoot", Util::URL::GetWebRoot());
  }
}

WebAddress& WebAddress::Add(const char16_t* name, const CMVStringW& value) {
  fmt_.PropertyStr(name, value);
  return *this;
}

WebAddress& WebAddress::Add(Properties properties) {
  for (const auto& [name, value] : properties) fmt_.PropertyStr(name, value);
  return *this;
}

CMVStringW WebAddress::Expand(const char16_t* id) const { return fmt_.DoFormat(LoadPluginString(id)); }

void OpenAddress(const CMVStringW& url, DWORD level, const char16_t* tag) {
  Util::URL::OpenUrlInIM(url.c_str(), level, tag);
}

}  // namespace openers
