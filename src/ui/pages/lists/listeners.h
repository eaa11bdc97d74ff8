#pragma once
// Listeners of the plug-in's message, favourite and user events for the list
// pages, as members that forward only what their owner asks for. Each lists
// itself while it lives.

#include <functional>
#include <set>

#include "core/api/events.h"
#include "core/users/api/user_info_evt.h"
#include "platform/com/object.h"
#include "timeline/api/favor_msg_mgr.h"
#include "timeline/api/msg_mgr_evt.h"

namespace pages {

/// Messages deleted (UINT64 ids) and counts refreshed.
class CMsgEventEars final : public com::Object<ISkribMsgMgrEvt> {
 public:
  std::function<void(IMVArray*)> on_deleted;
  std::function<void(const std::set<UINT64>&)> on_updated;

  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return S_OK; }
  HRESULT OnDeleteMsg(int flag, IMVArray* ids) override {
    // Messages that only left a timeline are not deleted.
    if (on_deleted && ids && flag != 0) on_deleted(ids);
    return S_OK;
  }
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>& ids) override {
    if (on_updated) on_updated(ids);
    return S_OK;
  }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }

 private:
  Subscription sub_ = Listen<ISkribMsgMgrEvt>(this);
};

/// Favourites added or removed (UINT64 ids).
class CFavorEventEars final : public com::Object<ISkribFavorMsgEvt> {
 public:
  std::function<void(IMVArray*)> on_changed;

  HRESULT OnAddFavorMsgSucceed(IMVArray* ids) override { return Tell(ids); }
  HRESULT OnRemoveFavorMsgSucceed(IMVArray* ids) override { return Tell(ids); }
  HRESULT OnFavorMsgIdUpdate(IMVArray*) override { return S_OK; }

 private:
  HRESULT Tell(IMVArray* ids) {
    if (on_changed && ids) on_changed(ids);
    return S_OK;
  }
  Subscription sub_ = Listen<ISkribFavorMsgEvt>(this);
};

/// Users whose information changed, with their change bits.
class CUserEventEars final : public com::Object<ISkribUserInfoEvt> {
 public:
  std::function<void(const UserInfoChangeMap&)> on_changed;

  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    if (on_changed) on_changed(changes);
    return S_OK;
  }
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }

 private:
  Subscription sub_ = Listen<ISkribUserInfoEvt>(this);
};

/// True when the array of UINT64 ids holds `id`.
inline bool HoldsId(IMVArray* ids, UINT64 id) {
  if (!ids) return false;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 v = 0;
    if (ids->GetAt(i, &v) && v == id) return true;
  }
  return false;
}

}  // namespace pages
