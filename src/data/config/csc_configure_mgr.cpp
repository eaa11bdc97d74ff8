// The record of each server configuration file, read once and shared, and the
// listeners that hear of its new versions.

#include "data/config/api/csc_configure_mgr.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/config/api/server_config_reader.h"
#include "platform/services/server_config_evt.h"
#include "platform/services/server_config_service.h"

namespace {

// Caches one record per file id and passes new versions on to the listeners of that file.
// QueryConfig reads a file on its first request and afterwards answers from the cache;
// OnConfigUpdate reads it again, replaces the cached record and then tells the listeners. Both
// read through Read, so a failure is logged in one place.
constexpr char16_t kLogTag[] = u"Skrib|CSCConfigureMgr";

class CSkribCSCConfigureMgr final : public Service<ISkribCSCConfigureMgr, IMVServerConfigEvt> {
 public:
  static constexpr CLSID kClsid = "29E1E686-1BD9-4A24-82DE-27AE9457B19E"_guid;

  HRESULT OnInit() override {
    cache_.clear();
    return S_OK;
  }
  HRESULT OnExit() override {
    cache_.clear();
    return S_OK;
  }

  HRESULT QueryConfig(DWORD id, IMVData** out) override {
    if (!out) return E_INVALIDARG;
    auto it = cache_.find(id);
    if (it == cache_.end()) {
      ComPtr<IMVData> record = Read(id);
      // A failure is not cached, so the next request reads the file again.
      if (!record) return E_FAIL;
      it = cache_.emplace(id, record).first;
    }
    it->second.CopyTo(out);
    return S_OK;
  }

  HRESULT AddListener(DWORD id, IMVCallbackKey* listener) override {
    if (!listener) return E_INVALIDARG;
    Listeners& list = listeners_[id];
    // Listeners are compared by pointer. A new one is not told of the present version, so it has
    // to call QueryConfig for that itself.
    if (Find(list, listener) == list.end()) list.emplace_back(listener);
    return S_OK;
  }

  HRESULT RemoveListener(DWORD id, IMVCallbackKey* listener) override {
    if (!listener) return E_INVALIDARG;
    auto it = listeners_.find(id);
    if (it == listeners_.end()) return S_OK;
    Listeners& list = it->second;
    auto at = Find(list, listener);
    if (at != list.end()) list.erase(at);
    // An emptied list is dropped with its map entry, which also ends the life of what list refers
    // to; nothing may use it after this.
    if (list.empty()) listeners_.erase(it);
    return S_OK;
  }

  HRESULT OnConfigUpdate(WORD category, DWORD id, DWORD flag) override {
    if (category != kServerConfigCommon || flag != kServerConfigReplaced) return S_OK;
    ComPtr<IMVData> record = Read(id);
    // When the new version cannot be read, the old record stays in the cache and nobody is told.
    if (!record) return E_FAIL;
    // Replaced before the round of calls, so a listener that calls QueryConfig from its callback
    // already gets the new record.
    cache_[id] = record;
    auto it = listeners_.find(id);
    if (it == listeners_.end()) return S_OK;
    // A listener may add or remove listeners while it is told: it sees the list as it was.
    Listeners snapshot = it->second;
    // The snapshot holds references: a listener removed during the round stays alive and is still
    // told of this version, while one added during it first hears of the next.
    for (const ComPtr<IMVCallbackKey>& listener : snapshot)
      listener->OnCallback(CALLBACK_RESULT_SUCCEED, id, record.get());
    return S_OK;
  }
  HRESULT OnReserved1() override { return S_OK; }
  HRESULT OnReserved2() override { return S_OK; }

 private:
  using Listeners = std::vector<ComPtr<IMVCallbackKey>>;

  static Listeners::iterator Find(Listeners& list, IMVCallbackKey* listener) {
    return std::find_if(list.begin(), list.end(), [&](const ComPtr<IMVCallbackKey>& l) { return l.get() == listener; });
  }

  // The file's record; null (and a log line) when it cannot be had.
  static ComPtr<IMVData> Read(DWORD id) {
    ComPtr<IMVData> record;
    // A failed read may still leave a record here; the smart pointer releases it on return.
    if (!ReadCommonServerConfig(id, record.Put())) {
      SKLOG(3, kLogTag, u"解析Fileid = %u失败", id);
      return nullptr;
    }
    return record;
  }

  std::map<DWORD, ComPtr<IMVData>> cache_;
  std::map<DWORD, Listeners> listeners_;
  // Declared last, so it is set up after the two maps that OnConfigUpdate uses and destroyed
  // before them.
  Subscription updates_ = Listen<IMVServerConfigEvt>(this);
};

SKRIB_OBJECT_ENTRY(CSkribCSCConfigureMgr);

}  // namespace

BOOL QuerySkribCSCConfigureMgr(ISkribCSCConfigureMgr** out) {
  return out && QueryServiceByIid(ISkribCSCConfigureMgr::kIid, reinterpret_cast<void**>(out));
}
