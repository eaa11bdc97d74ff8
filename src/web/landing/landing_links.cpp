#include "web/landing/landing_links.h"

#include <string>

#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/url.h"

namespace landing {
namespace {

constexpr DWORD kOpenInIM = 15;
constexpr char16_t kHeadReport[] = u"A9E5BE60-A023-4B8D-B189-B3AFD0193D96";

CFmtString SignedProps() {
  CFmtString fmt;
  Util::URL::GetSignFmt(fmt);
  return fmt;
}

}  // namespace

void OpenRegistration() {
  const CFmtString fmt = SignedProps();
  Util::URL::OpenUrlInIM(fmt.DoFormat(std::u16string(LoadPluginString(u"Skrib_URL_Reg").c_str())).c_str(), kOpenInIM,
                         u"SkribReg");
}

bool OpenGuestPageOf(DWORD uin) {
  CMVBSTR account;
  if (!uin || !SKUser::API::QuerySkribAccountByUin(uin, account) || account.Length() == 0) return false;
  CFmtString fmt = SignedProps();
  fmt.PropertyStr(u"TargetAccount", account.View());
  fmt.PropertyStr(u"FROM", u"im.Skrib.Adpage");
  Util::URL::OpenUrlInIM(fmt.DoFormat(std::u16string(LoadPluginString(u"Skrib_GuestPage").c_str())).c_str(), kOpenInIM,
                         u"Skrib_GuestPage");
  FireReport(kHeadReport);
  return true;
}

}  // namespace landing
