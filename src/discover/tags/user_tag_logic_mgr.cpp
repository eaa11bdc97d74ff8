// One tag logic per user for the run, and the signed-in user's changes passed to its logic.

#include "discover/api/user_tag_logic_mgr.h"

#include <map>
#include <memory>

#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "discover/api/tag_mgr.h"
#include "discover/tags/user_tag_logic.h"
#include "platform/services/contact.h"

namespace {

// Owns the logics: one is made when a user is first asked for and stays until the manager goes, so
// its ids and waiting callers persist between calls.
class CMVSkribUserTagUpdateLogicMgr final : public Service<ISkribUserTagUpdateLogicMgr, ISkribTagEvt> {
 public:
  static constexpr CLSID kClsid = "539CB329-84C6-46D8-92CC-86F3BE15E0EB"_guid;

  // Ends the events before the map that their handlers search is destroyed.
  ~CMVSkribUserTagUpdateLogicMgr() override { tag_events_.End(); }

  HRESULT GetUserTag(DWORD uin, IMVArray** list, ISkribReplyCallback* callback) override {
    return LogicOf(uin).GetUserTag(list, callback);
  }
  HRESULT GetUserNewestTag(DWORD uin, ISkribReplyCallback* callback) override {
    return LogicOf(uin).GetUserNewestTag(callback);
  }

  HRESULT OnTagContentListUpdate_Internal(IMVArray*) override { return S_OK; }
  HRESULT OnTagDeleted(UINT64 tag_id) override {
    // If the signed-in user's tags were not asked for yet, there is no list to correct and the
    // event is ignored.
    if (CUserTagUpdateLogic* self = FindSelf()) self->RemoveTagId(tag_id);
    return S_OK;
  }
  HRESULT OnTagAdded(UINT64 tag_id) override {
    if (CUserTagUpdateLogic* self = FindSelf()) self->AddTagId(tag_id);
    return S_OK;
  }

 private:
  // The index operator inserts an empty pointer for a new user, which is filled at once. The
  // returned reference stays valid when other users are added, as map nodes do not move.
  CUserTagUpdateLogic& LogicOf(DWORD uin) {
    std::unique_ptr<CUserTagUpdateLogic>& logic = logics_[uin];
    if (!logic) logic = std::make_unique<CUserTagUpdateLogic>(uin);
    return *logic;
  }

  // Uses find rather than the index operator, so an event does not create an entry. The signed-in
  // user is looked up at each event instead of being stored.
  CUserTagUpdateLogic* FindSelf() {
    auto it = logics_.find(Util::Contact::GetSelfUin());
    return it != logics_.end() ? it->second.get() : nullptr;
  }

  std::map<DWORD, std::unique_ptr<CUserTagUpdateLogic>> logics_;
  Subscription tag_events_ = Listen<ISkribTagEvt>(this);
};

SKRIB_OBJECT_ENTRY(CMVSkribUserTagUpdateLogicMgr);

}  // namespace
