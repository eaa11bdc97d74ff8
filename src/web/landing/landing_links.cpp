#include "web/landing/landing_links.h"

#include <string>

#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "platform/services/url.h"
#include "ui/base/api/head_ctrl.h"

namespace landing {
namespace {

constexpr DWORD kOpenInIM = 15;
constexpr char16_t kHeadReport[] = u"A9E5BE60-A023-4B8D-B189-B3AFD0193D96";

}  // namespace

CFmtString SignedProps() {
  CFmtString fmt;
  Util::URL::GetSignFmt(fmt);
  return fmt;
}

void OpenFilled(const CFmtString& props, const char16_t* template_id, const char16_t* target) {
  Util::URL::OpenUrlInIM(props.DoFormat(std::u16string(LoadPluginString(template_id).c_str())).c_str(), kOpenInIM,
                         target);
}

void OpenRegistration() { OpenFilled(SignedProps(), u"Skrib_URL_Reg", u"SkribReg"); }

bool OpenGuestPageOf(DWORD uin) {
  CMVBSTR account;
  if (!uin || !SKUser::API::QuerySkribAccountByUin(uin, account) || account.Length() == 0) return false;
  CFmtString fmt = SignedProps();
  fmt.PropertyStr(u"TargetAccount", account.View());
  fmt.PropertyStr(u"FROM", u"im.Skrib.Adpage");
  OpenFilled(fmt, u"Skrib_GuestPage", u"Skrib_GuestPage");
  FireReport(kHeadReport);
  return true;
}

bool OpenGuestPageOfHead(ILWElement* head) {
  DWORD uin = 0;
  if (auto control = QueryAs<ISkribHeadCtrl>(head)) control->GetInfo(&uin, nullptr);
  return OpenGuestPageOf(uin);
}

}  // namespace landing
