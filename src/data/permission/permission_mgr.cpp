// The permission manager: one object that holds the query, the signature-sync
// switch and the recommendation flags, each with its own requests.

#include "data/permission/api/permission_mgr.h"

#include <memory>

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/permission/permission_query.h"
#include "data/permission/personal_sign_sync.h"
#include "data/permission/whether_recommend.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/users/cs_0xf760.h"

namespace {

// Handles the login permission itself and passes the other calls on unchanged to three members,
// whose HRESULT goes straight back to the caller.
class CSkribPermissionMgr final : public Service<ISkribPermissionMgr> {
 public:
  static constexpr CLSID kClsid = "497F84C8-C1EB-4FD6-A104-40250C4ED4B8"_guid;

  // The handler is bound at construction, before any login request can be given the sink.
  CSkribPermissionMgr() { login_sink_->SetHandler(&CSkribPermissionMgr::OnLoginPermission); }

  HRESULT OnExit() override {
    // Gives up the login request, if one is under way, when the service exits.
    login_job_.reset();
    return S_OK;
  }

  // Asked until one answer succeeds; a failed one is asked again on the next call.
  HRESULT FetchLoginPermission(IMVData* scene) override {
    // Two separate reasons to refuse: a job still at work, or an earlier success. A job that is
    // there but no longer working is replaced below.
    if ((login_job_ && login_job_->IsWorking()) || login_fetched_) return S_FALSE;
    login_job_ = std::make_unique<Cs0xf760::CCsJob>(scene);
    if (!login_job_) return E_FAIL;
    HRESULT hr = login_job_->SendSubCmd0xf760(login_sink_.get(), nullptr);
    // Without a job left behind, the next call starts afresh.
    if (FAILED(hr)) login_job_.reset();
    return hr;
  }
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
  HRESULT OnLoginPermission(LONG result, UINT_PTR, IMVData*) {
    // Nothing in this class clears the flag again, so one success settles it for the object's
    // life. A failure or timeout leaves it false and only drops the job.
    if (result == CALLBACK_RESULT_SUCCEED) login_fetched_ = true;
    login_job_.reset();  // the job has told everybody and touches nothing of itself after this call
    return S_OK;
  }

  // Null except while a login request is under way.
  std::unique_ptr<Cs0xf760::CCsJob> login_job_;
  bool login_fetched_ = false;
  CCallbackSinkHolder<CallbackKeySink<CSkribPermissionMgr>> login_sink_{this};
  // Serves own switches, sets and batches alike, so one object sees all requests under way.
  CSkribPermissionQuery query_;
  CSkribPersonalSignSync sign_;
  CSkribWhetherRecomend recommend_;
};

SKRIB_OBJECT_ENTRY(CSkribPermissionMgr);

}  // namespace
