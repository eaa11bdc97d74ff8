// The permission manager: one object that holds the query, the signature-sync
// switch and the recommendation flags, each with its own requests.

#include "data/permission/api/permission_mgr.h"

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/permission/permission_query.h"
#include "data/permission/personal_sign_sync.h"
#include "data/permission/whether_recommend.h"

namespace {

class CSkribPermissionMgr final : public Service<ISkribPermissionMgr> {
 public:
  static constexpr CLSID kClsid = "497F84C8-C1EB-4FD6-A104-40250C4ED4B8"_guid;

  HRESULT FetchLoginPermission(IMVData*) override { return E_NOTIMPL; }
  HRESULT SetSelfPermission(BYTE type, IMVData* flags, IMVCallbackKey* callback) override {
    return query_.SetSelfPermission(type, flags, callback);
  }
  HRESULT FetchPermissionList(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) override {
    return query_.FetchPermissionList(uins, callback, cookie);
  }
  HRESULT FetchSelfPermission(BYTE mask, IMVCallbackKey* callback, IMVData* scene) override {
    return query_.FetchSelfPermission(mask, callback, scene);
  }
  HRESULT SetWhetherSyncPersonalSign(DWORD value, ISkribReplyCallback* callback) override {
    return sign_.SetWhetherSyncPersonalSign(value, callback);
  }
  HRESULT FetchWhetherSyncPersonalSign(ISkribReplyCallback* callback) override {
    return sign_.FetchWhetherSyncPersonalSign(callback);
  }
  HRESULT SetWhetherRecommend(DWORD flag, ISkribReplyCallback* callback) override {
    return recommend_.SetWhetherRecommend(flag, callback);
  }
  HRESULT FetchWhetherRecommend(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) override {
    return recommend_.FetchWhetherRecommend(uins, callback, cookie);
  }

 private:
  CSkribPermissionQuery query_;
  CSkribPersonalSignSync sign_;
  CSkribWhetherRecomend recommend_;
};

SKRIB_OBJECT_ENTRY(CSkribPermissionMgr);

}  // namespace
