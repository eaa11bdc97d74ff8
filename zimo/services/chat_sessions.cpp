#include "zimo/services/chat_sessions.h"

#include <map>
#include <memory>
#include <string>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/chat_session.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

inline constexpr Key<DWORD> kToUin{u"dwToUin"};
inline constexpr Key<BYTE> kServiceType{u"cServiceType"};

class CFrameType final : public com::Object<IRBChatFrameType> {
 public:
  explicit CFrameType(const GUID& id) : id_(id) {}
  HRESULT GetTypeId(GUID* out) override {
    if (!out) return E_POINTER;
    *out = id_;
    return S_OK;
  }

 private:
  GUID id_;
};

class CSessionKey final : public com::Object<IChatSessionKey> {
 public:
  HRESULT SetContactUin(DWORD uin) override {
    uin_ = uin;
    return S_OK;
  }
  HRESULT GetContactUin(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = uin_;
    return S_OK;
  }

 private:
  DWORD uin_ = 0;
};

struct Session {
  ComPtr<IMVData> info;
  GUID frame_type{};
};
using Sessions = std::map<DWORD, Session>;

class CSession final : public com::Object<IChatSession> {
 public:
  explicit CSession(ComPtr<IMVData> info) : info_(std::move(info)) {}
  HRESULT GetInfo(IMVData** out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<IMVData>(info_).Detach();
    return S_OK;
  }

 private:
  ComPtr<IMVData> info_;
};

// What shows the sessions: the main panel's chat windows, while it is open.
struct Windows {
  std::function<void(DWORD)> open, close;
};

class CChatFrame final : public com::Object<IChatFrame> {
 public:
  CChatFrame(std::shared_ptr<Sessions> sessions, std::shared_ptr<Windows> windows, DWORD uin)
      : sessions_(std::move(sessions)), windows_(std::move(windows)), uin_(uin) {}
  HRESULT GetFrameType(IRBChatFrameType** out) override {
    if (!out) return E_POINTER;
    auto found = sessions_->find(uin_);
    if (found == sessions_->end()) return E_FAIL;
    *out = com::Make<CFrameType>(found->second.frame_type).Detach();
    return S_OK;
  }
  HRESULT Close(DWORD) override {
    if (!sessions_->erase(uin_)) return S_FALSE;
    HostLog("chat", "the chat with " + std::to_string(uin_) + " closed");
    if (windows_->close) windows_->close(uin_);
    return S_OK;
  }

 private:
  std::shared_ptr<Sessions> sessions_;
  std::shared_ptr<Windows> windows_;
  DWORD uin_;
};

}  // namespace

class CChatSessions final : public com::Object<IChatSessionService, IChatFrameService> {
 public:
  HRESULT FindSession(IMVData* description, IChatSession** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    DWORD uin = 0;
    if (!description || !description->Get(kToUin, &uin)) return E_INVALIDARG;
    auto found = sessions_->find(uin);
    if (found == sessions_->end()) return E_FAIL;
    *out = com::Make<CSession>(found->second.info).Detach();
    return S_OK;
  }
  HRESULT OpenSession(DWORD uin, IRBChatFrameType* type, IMVData* record) override {
    if (!uin) return E_INVALIDARG;
    ComPtr<IMVData> info = Util::Data::CreateMVData();
    if (!info) return E_OUTOFMEMORY;
    if (record) record->CopyTo(info.get());
    info->Set(kToUin, uin);
    GUID frame_type = Util::ChatSession::kContactChatFrameType;
    BYTE service = 0;
    if (type) {
      type->GetTypeId(&frame_type);
    } else if (info->Get(kServiceType, &service)) {
      auto registered = frame_types_.find(service);
      if (registered != frame_types_.end()) frame_type = registered->second;
    }
    (*sessions_)[uin] = Session{info, frame_type};
    HostLog("chat", "a chat with " + std::to_string(uin) + " is open, service " + std::to_string(service));
    if (windows_->open) windows_->open(uin);
    return S_OK;
  }
  HRESULT RegisterFrameType(BYTE service_type, REFGUID type_id) override {
    frame_types_[service_type] = type_id;
    return S_OK;
  }
  HRESULT FindChatFrame(IChatSessionKey* key, IChatFrame** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    DWORD uin = 0;
    if (!key || FAILED(key->GetContactUin(&uin))) return E_INVALIDARG;
    if (!sessions_->count(uin)) return E_FAIL;
    *out = com::Make<CChatFrame>(sessions_, windows_, uin).Detach();
    return S_OK;
  }

  void SetWindows(std::function<void(DWORD)> open, std::function<void(DWORD)> close) {
    *windows_ = Windows{std::move(open), std::move(close)};
  }
  void End(DWORD uin) {
    if (sessions_->erase(uin)) HostLog("chat", "the chat with " + std::to_string(uin) + " ended");
  }

 private:
  std::shared_ptr<Sessions> sessions_ = std::make_shared<Sessions>();
  std::shared_ptr<Windows> windows_ = std::make_shared<Windows>();
  std::map<BYTE, GUID> frame_types_;
};

namespace {

CChatSessions* FindSessions(IMVCore* core) {
  ComPtr<IChatSessionService> sessions;
  if (!core || FAILED(core->QueryService(IChatSessionService::kIid, sessions.PutVoid())) || !sessions) return nullptr;
  return dynamic_cast<CChatSessions*>(sessions.get());
}

}  // namespace

void SetChatWindows(IMVCore* core, std::function<void(DWORD uin)> open, std::function<void(DWORD uin)> close) {
  if (CChatSessions* sessions = FindSessions(core)) sessions->SetWindows(std::move(open), std::move(close));
}

void EndChatSession(IMVCore* core, DWORD uin) {
  if (CChatSessions* sessions = FindSessions(core)) sessions->End(uin);
}

void InstallChatSessions(CHostCore& core) {
  auto chats = com::Make<CChatSessions>();
  core.AddHostService(IChatSessionService::kIid,
                      [chats] { return ComPtr<IUnknown>(static_cast<IChatSessionService*>(chats.get())); });
  core.AddHostService(IChatFrameService::kIid,
                      [chats] { return ComPtr<IUnknown>(static_cast<IChatSessionService*>(chats.get())); });
  core.AddHostClass(IChatSessionKey::kIid,
                    [](REFIID iid, void** out) { return com::Make<CSessionKey>()->QueryInterface(iid, out); });
}

}  // namespace zimo
