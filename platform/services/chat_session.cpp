#include "platform/services/chat_session.h"

#include <atomic>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/host_link.h"
#include "platform/services/mv_core.h"

namespace {

// The contact an ordinary frame type was made for.
struct IContactChatTarget : IUnknown {
  static constexpr GUID kIid = "C13EC453-A669-44E9-854C-0C24AA19F780"_guid;
  virtual DWORD Uin() = 0;

 protected:
  ~IContactChatTarget() = default;
};

class CContactFrameType final : public com::Object<IRBChatFrameType, IContactChatTarget> {
 public:
  explicit CContactFrameType(DWORD uin) : uin_(uin) {}
  HRESULT GetTypeId(GUID* out) override {
    if (!out) return E_POINTER;
    *out = Util::ChatSession::kContactChatFrameType;
    return S_OK;
  }
  DWORD Uin() override { return uin_; }

 private:
  DWORD uin_;
};

ComPtr<IChatSessionService> Sessions() {
  ComPtr<IMVCore> core = Host::Core();
  ComPtr<IChatSessionService> sessions;
  if (core) core->QueryService(IChatSessionService::kIid, sessions.PutVoid());
  return sessions;
}

std::atomic<int>& AutoHideLocks() {
  static std::atomic<int> locks{0};
  return locks;
}

}  // namespace

namespace Util::ChatSession {

BOOL IsContactChatSessionOpen(DWORD uin) {
  ComPtr<IChatSessionService> sessions = Sessions();
  ComPtr<IMVData> description = Util::Data::CreateMVData();
  if (!sessions || !description) return FALSE;
  description->SetAs(u"dwToUin", uin);
  ComPtr<IChatSession> session;
  return SUCCEEDED(sessions->FindSession(description.get(), session.Put())) && session ? TRUE : FALSE;
}

HRESULT CreateContactChatFrameType(DWORD uin, IRBChatFrameType** out, IMVData*) {
  if (!out) return E_POINTER;
  *out = com::Make<CContactFrameType>(uin).Detach();
  return S_OK;
}

HRESULT OpenContactChatSession(DWORD uin, IMVData* record) {
  ComPtr<IChatSessionService> sessions = Sessions();
  return sessions ? sessions->OpenSession(uin, nullptr, record) : E_FAIL;
}

}  // namespace Util::ChatSession

namespace Util::RBChatSession {

HRESULT OpenChatSession(IRBChatFrameType* type, IMVData* record) {
  auto target = QueryAs<IContactChatTarget>(type);
  ComPtr<IChatSessionService> sessions = Sessions();
  if (!target || !sessions) return E_FAIL;
  return sessions->OpenSession(target->Uin(), type, record);
}

}  // namespace Util::RBChatSession

namespace Util::Misc {

void LockAutoHide(int) { ++AutoHideLocks(); }
void UnlockAutoHide(int) {
  if (AutoHideLocks() > 0) --AutoHideLocks();
}
BOOL IsAutoHideLocked() { return AutoHideLocks() > 0 ? TRUE : FALSE; }

}  // namespace Util::Misc
