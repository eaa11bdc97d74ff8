#pragma once
// A buddies' newest-message manager for the fetch tests: records by uin that the
// tests fill and read, and the listings that the fetches take.

#include <map>

#include "core/api/service.h"
#include "net/api/sub_cmd_keys.h"
#include "timeline/api/skrib_for_zimo_mgr.h"

namespace subcmd_test {

class CFakeBuddies final : public Service<ISkribForZimoMgr> {
 public:
  /// Holds a record for `uin`, with `reply_flags` when given.
  void Hold(DWORD uin, int reply_flags = -1);
  ComPtr<IMVData> Record(DWORD uin) const;

  UinTimeMap new_users;
  UinTimeMap pending_new;

  HRESULT UpdateNewestMsgWithLocalUser(IMVData*) override { return E_NOTIMPL; }
  HRESULT UpdateNewestMsgWithNewUser(IMVData*) override { return E_NOTIMPL; }
  HRESULT UpdateNewestMsgWithNewUser(DWORD, IMVData*) override { return E_NOTIMPL; }
  HRESULT GetAllNewestMsg(IMVArray**) override { return E_NOTIMPL; }
  HRESULT GetNewestMsg(DWORD uin, IMVData** out) override;
  HRESULT GetNewestTimeMap(UinTimeMap* map) override;
  HRESULT GetReplyFlagMap(UinTimeMap* map) override;
  HRESULT CollectNewUsers(UinTimeMap* map) override;
  HRESULT CollectPendingNewUser(UinTimeMap* map) override;
  HRESULT GetCachedUins(BOOL, IMVArray**) override { return E_NOTIMPL; }
  HRESULT RecordNewestMsgInfo(IMVData*) override { return E_NOTIMPL; }
  HRESULT ClearNewestMsg(DWORD, UINT64, DWORD, WORD) override { return E_NOTIMPL; }
  HRESULT SetNewestMsg(DWORD, UINT64, DWORD, WORD) override { return E_NOTIMPL; }

 private:
  std::map<DWORD, ComPtr<IMVData>> records_;
};

}  // namespace subcmd_test
