// The profile manager: the batch fetch and the own profile edit, each with its
// own requests.

#include "social/api/contact_info_mgr.h"

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "social/profiles/profile_edit.h"
#include "social/profiles/profile_fetch.h"

namespace {

class CMVSkribContactInfoMgr final : public Service<ISkribContactInfoMgr> {
 public:
  static constexpr CLSID kClsid = "F885D2F0-247E-4370-9B24-6F962D871A21"_guid;

  HRESULT FetchUserInfo(IMVArray* uins, BYTE fields, IMVCallbackKey* callback, DWORD* cookie) override {
    return fetch_.Start(uins, fields, true, callback, cookie);
  }
  HRESULT ModifyUserInfo(BYTE verified, const MVBuffer* sign, const MVBuffer* verify, IMVData* user,
                         ISkribReplyCallback* sink) override {
    return edit_.Modify(verified, sign, verify, user, sink);
  }
  HRESULT QueryUserInfo(IMVArray* uins, BYTE fields, IMVCallbackKey* callback, DWORD* cookie) override {
    return fetch_.Start(uins, fields, false, callback, cookie);
  }

 private:
  ContactInfo::CProfileFetch fetch_;
  ContactInfo::CProfileEdit edit_;
};

SKRIB_OBJECT_ENTRY(CMVSkribContactInfoMgr);

}  // namespace
