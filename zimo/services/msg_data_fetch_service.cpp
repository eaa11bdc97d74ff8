#include "zimo/services/msg_data_fetch_service.h"

#include <set>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/msg_data_fetch.h"
#include "src/data/api/msg_keys.h"
#include "src/timeline/api/msg_mgr.h"
#include "src/timeline/api/msg_mgr_evt.h"
#include "src/timeline/api/msg_pump.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
constexpr Key<BYTE> kStatus{u"cStatus"};

/// Refreshed messages come back through the plug-in's pump; the host hears its
/// ready lists and passes on which of the messages it asked for came.
class CMsgDataFetchService final : public com::Object<IHostMsgDataFetch, ISkribMsgPumpEvt> {
 public:
  explicit CMsgDataFetchService(CHostCore* core) : core_(core) {}

  void Start() { core_->extensions().Register(ISkribMsgPumpEvt::kIid, GUID{}, 0, Identity()); }

  HRESULT FetchMsg(IMVArray* ids_and_signs, IMVCallbackKey* key, int flag, IMVData* scene) override {
    ComPtr<ISkribMsgMgr> messages;
    if (!ids_and_signs || FAILED(core_->QueryService(ISkribMsgMgr::kIid, messages.PutVoid())) || !messages) {
      return E_FAIL;
    }
    return messages->UpdateMsg(ids_and_signs, key, static_cast<DWORD>(flag), scene);
  }

  HRESULT RefreshMsgs(IMVArray* ids, IMVData* scene) override {
    if (!ids) return E_INVALIDARG;
    ComPtr<ISkribMsgPump> pump;
    if (FAILED(core_->QueryService(ISkribMsgPump::kIid, pump.PutVoid())) || !pump) return E_FAIL;
    ComPtr<IMVArray> queued = Util::Data::CreateMVArray();
    for (DWORD i = 0, n = ids->GetCount(); i < n; ++i) {
      UINT64 id = 0;
      if (!ids->GetAt(i, &id) || id == 0) continue;
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      record->Set(kTweetId, id);
      record->Set(Key<MVBuffer>{u"buffMsgSig"}, MVBuffer{});
      queued->Append(record);
      asked_.insert(id);
    }
    if (queued->GetCount() == 0) return S_OK;
    // Flag 0: the counters come with the contents.
    return pump->UpdateMsg(queued.get(), TRUE, 0, scene);
  }

  HRESULT OnRawMsgListUpdate(IMVArray*, IMVArray* failed, IMVData*) override {
    for (DWORD i = 0, n = failed ? failed->GetCount() : 0; i < n; ++i) {
      ComPtr<IMVData> record;
      if (failed->GetAt(i, &record) && record) asked_.erase(record->Value(kTweetId));
    }
    return S_OK;
  }
  // Messages whose sender's account is missing came all the same. A message its author deleted, or that was removed,
  // comes back as its head alone and says so: it is gone for every page, and what quotes it shows that.
  HRESULT OnReadyMsgListUpdate(IMVArray* ready, IMVArray* without_account, IMVData*) override {
    std::set<UINT64> came;
    ComPtr<IMVArray> gone = Util::Data::CreateMVArray();
    for (DWORD i = 0, n = ready ? ready->GetCount() : 0; i < n; ++i) {
      ComPtr<IMVData> record;
      if (!ready->GetAt(i, &record) || !record) continue;
      const UINT64 id = record->Value(kTweetId);
      if (!asked_.erase(id)) continue;
      if (IsGoneMsgStatus(record->Value(kStatus))) {
        gone->Append(id);
      } else {
        came.insert(id);
      }
    }
    for (DWORD i = 0, n = without_account ? without_account->GetCount() : 0; i < n; ++i) {
      UINT64 id = 0;
      if (without_account->GetAt(i, &id) && asked_.erase(id)) came.insert(id);
    }
    if (gone->GetCount() > 0) {
      core_->extensions().Fire<ISkribMsgMgrEvt>([&](ISkribMsgMgrEvt* sink) { sink->OnDeleteMsg(0, gone.get()); });
    }
    if (came.empty()) return S_OK;
    core_->extensions().Fire<ISkribMsgMgrEvt>([&](ISkribMsgMgrEvt* sink) { sink->OnUpdateMsgs(came); });
    return S_OK;
  }

 private:
  CHostCore* core_;
  std::set<UINT64> asked_;
};

}  // namespace

void InstallMsgDataFetchService(CHostCore& core) {
  auto service = com::Make<CMsgDataFetchService>(&core);
  service->Start();
  core.AddHostService(IHostMsgDataFetch::kIid, [service] { return ComPtr<IUnknown>(service->Identity()); });
}

}  // namespace zimo
