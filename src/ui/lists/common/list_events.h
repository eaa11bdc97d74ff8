#pragma once
// Named-list events for owners that are not COM objects: the owner sets the
// handlers it wants and keeps the holder as a member; the events stop reaching
// it when the holder goes. UI thread only.

#include <functional>

#include "core/api/events.h"
#include "platform/com/object.h"
#include "social/api/lists/list_mgr.h"

namespace lists_ui {

class CListEvents final : public com::Object<ISkribListEvt> {
 public:
  std::function<void(UINT64)> on_create, on_delete, on_info_changed;
  std::function<void(IMVArray*)> on_follow, on_unfollow;
  std::function<void(UINT64, IMVArray*)> on_add_user, on_del_user;

  void Start() { listening_ = Listen<ISkribListEvt>(this); }
  void Stop() {
    listening_.End();
    on_create = on_delete = on_info_changed = nullptr;
    on_follow = on_unfollow = nullptr;
    on_add_user = on_del_user = nullptr;
  }

  HRESULT OnCreateList(UINT64 id) override { return Call(on_create, id); }
  HRESULT OnDeleteList(UINT64 id) override { return Call(on_delete, id); }
  HRESULT OnFollowList(IMVArray* ids) override { return Call(on_follow, ids); }
  HRESULT OnUnFollowList(IMVArray* ids) override { return Call(on_unfollow, ids); }
  HRESULT OnUserInfoChanged(IMVArray*) override { return S_OK; }
  HRESULT OnListInfoChanged(UINT64 id) override { return Call(on_info_changed, id); }
  /// E_FAIL without users, as every list listener answers.
  HRESULT OnListAddUser(UINT64 id, IMVArray* uins) override { return uins ? Call(on_add_user, id, uins) : E_FAIL; }
  HRESULT OnListDelUser(UINT64 id, IMVArray* uins) override { return uins ? Call(on_del_user, id, uins) : E_FAIL; }

 private:
  template <class F, class... A>
  static HRESULT Call(const F& f, A... args) {
    if (!f) return S_OK;
    F hold = f;  // a handler may clear the handlers while it runs
    hold(args...);
    return S_OK;
  }

  Subscription listening_;
};

/// The owner's member: listens from Start until the owner goes.
class ListEventsHolder {
 public:
  ListEventsHolder() : events_(com::Make<CListEvents>()) {}
  ~ListEventsHolder() { events_->Stop(); }
  ListEventsHolder(const ListEventsHolder&) = delete;
  ListEventsHolder& operator=(const ListEventsHolder&) = delete;
  CListEvents* operator->() const { return events_.get(); }

 private:
  ComPtr<CListEvents> events_;
};

}  // namespace lists_ui
