#include "core/api/environment.h"

#include "platform/os/regulated_time.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"

INT64 GetRegulatedTime() { return Util::Time::GetRegulatedTime(); }

WORD GetIMVersionNumber() { return static_cast<WORD>(Version::GetMajorVer() * 100 + Version::GetMinorVer()); }

BOOL IsSelfOffline() {
  return Util::Contact::GetStatus(Util::Contact::GetSelfUin()) == Util::Contact::kStatusOffline ? TRUE : FALSE;
}
