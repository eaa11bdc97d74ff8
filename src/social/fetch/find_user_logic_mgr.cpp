// The host-friend and same-IP tabs' logic managers.

#include "social/api/find_user_logic_mgr.h"

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "social/api/relation_mgr.h"
#include "social/fetch/relative_user_logic.h"

namespace {

class CMVSkribFindZimoFriendUserLogicMgr final : public Service<ISkribService, ISkribFindZimoFriendUserLogicMgr> {
 public:
  static constexpr CLSID kClsid = "9B7A9EC5-003C-40BC-B53B-0D725BD44DEB"_guid;
  HRESULT UpdateZimoFriendUserByUin(IMVArray* uins, ISkribReplyCallback* sink) override {
    return logic_.UpdateByUin(uins, sink);
  }
  HRESULT UpdateZimoFriendUser(ISkribReplyCallback* sink) override { return logic_.Update(sink); }

 private:
  fetch::CRelativeUserLogic logic_{SkribRelation::EUpdateRelativeFlag_HostFriends, false};
};

class CMVSkribFindSameIPUserLogicMgr final : public Service<ISkribService, ISkribFindSameIPUserLogicMgr> {
 public:
  static constexpr CLSID kClsid = "61683C5B-3A12-422D-8644-24703448FBDD"_guid;
  HRESULT UpdateSameIPUserByUin(IMVArray* uins, ISkribReplyCallback* sink) override {
    return logic_.UpdateByUin(uins, sink);
  }
  HRESULT UpdateSameIPUser(ISkribReplyCallback* sink) override { return logic_.Update(sink); }

 private:
  fetch::CRelativeUserLogic logic_{SkribRelation::EUpdateRelativeFlag_SkribSameIPInfo, true};
};

SKRIB_OBJECT_ENTRY(CMVSkribFindZimoFriendUserLogicMgr);
SKRIB_OBJECT_ENTRY(CMVSkribFindSameIPUserLogicMgr);

}  // namespace
