#include "zimo/services/buddy_services.h"

#include <string>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/chat_session.h"
#include "platform/services/contact.h"
#include "platform/services/host_buddy.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

class CBuddyService final : public com::Object<IHostBuddyService> {
 public:
  HRESULT AddBuddy(DWORD uin, IMVData*) override {
    if (uin == 0) return E_INVALIDARG;
    Util::Contact::SetRType(uin, Util::Contact::kRelationBuddy);
    HostLog("contacts", "a buddy was added");
    return S_OK;
  }
};

class CContactService final : public com::Object<IHostContactService> {
 public:
  HRESULT OpenContact(DWORD uin, DWORD, DWORD, DWORD) override {
    if (uin == 0) return E_INVALIDARG;
    return Util::ChatSession::OpenContactChatSession(uin, nullptr);
  }
};

}  // namespace

void InstallBuddyServices(CHostCore& core) {
  core.AddHostService(IHostBuddyService::kIid, [] { return ComPtr<IUnknown>(com::Make<CBuddyService>().get()); });
  core.AddHostService(IHostContactService::kIid, [] { return ComPtr<IUnknown>(com::Make<CContactService>().get()); });
}

}  // namespace zimo
