// The fetch logic manager: one fetcher of account records and one of profiles.

#include "social/api/fetch_logic_mgr.h"

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "social/fetch/account_fetcher.h"
#include "social/fetch/contact_fetcher.h"

namespace {

class CFetchLogicMgr final : public Service<ISkribService, IFetchLogicMgr> {
 public:
  static constexpr CLSID kClsid = "42B9956B-CD75-419D-A18B-4D8F1C253E0F"_guid;

  HRESULT FetchContactInfoList(IMVArray* uins, BYTE fields, IMVCallbackKey* callback, DWORD* task) override {
    return contacts_.Fetch(uins, fields, callback, task);
  }
  HRESULT FetchAccountInfoList(IMVArray* uins, IMVCallbackKey* callback, DWORD* task) override {
    return accounts_.Fetch(uins, callback, task);
  }
  HRESULT RemoveContactInfoCache(IMVArray* uins) override { return contacts_.RemoveCache(uins); }
  HRESULT RemoveAccountInfoCache(IMVArray* uins) override { return accounts_.RemoveCache(uins); }

 private:
  fetch::CContactFetcher contacts_;
  fetch::CAccountFetcher accounts_;
};

SKRIB_OBJECT_ENTRY(CFetchLogicMgr);

}  // namespace
