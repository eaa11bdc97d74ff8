// The buddies' newest-message manager: refreshes the buddies' newest messages for
// the host's places and, at shut-down, has the message store save its files.

#include "host/api/buddy_skrib_info_mgr.h"

#include <memory>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/api/msg_query.h"
#include "host/buddies/load_friend_msg_task.h"
#include "platform/os/clock.h"
#include "platform/services/control_bits.h"
#include "platform/taskline/async_loops.h"
#include "platform/taskline/weak_ptr.h"
#include "timeline/api/skrib_for_zimo_mgr.h"

namespace host {

namespace {

constexpr char16_t kCountTag[] = u"COUNT_TIME_FORTEST";
constexpr char16_t kNewestTag[] = u"Skrib|Newest";
constexpr char16_t kZimoNewestTag[] = u"SKMsg|ZimoNewest";
/// The server's switch for the microblog in the host's places.
constexpr DWORD kCtrlBitBuddySkrib = 120;

}  // namespace

class CBuddySkribInfoMgr final : public Service<IBuddySkribInfoMgr> {
 public:
  static constexpr CLSID kClsid = "CFF08C84-13EE-4432-9AB7-4BA9269D68C2"_guid;

  ~CBuddySkribInfoMgr() override { weak_factory_.InvalidateWeakPtrs(); }

  HRESULT OnExit() override {
    UtilSkrib::Msg::SaveMsg194();
    return S_OK;
  }

  HRESULT UpdateAllNewestMsg(BOOL local_user, IMVData* scene) override {
    SKLOG(3, kCountTag, u"UpdateAllNewestMsg   Begin:%lu", GetTickCount());
    if (!Util::Misc::IsServerControlBitOn(kCtrlBitBuddySkrib)) {
      SKLOG(3, kZimoNewestTag, u"master switch off: the buddies' newest messages are not refreshed");
      return E_FAIL;
    }
    SKLOG(3, kNewestTag, u"use son thread to pull newest msg 0 --->updating=%d", first_refresh_done_ ? 1 : 0);
    if (!first_refresh_done_) {
      Taskline::MessageLoop* logic = Util::Misc::GetLogicThreadLoop();
      if (!logic) {
        SKLOG(3, kNewestTag, u"use main thread to pull newest msg 2");
        UtilSkrib::Msg::LoadZimoFriendMsg();
        UpdateAllNewestMsgMain(local_user, scene);
      } else {
        SKLOG(3, kNewestTag, u"use son thread to pull newest msg 1");
        ComPtr<IMVData> keep(scene);
        auto then = Taskline::MakeTask([weak = weak_factory_.GetWeakPtr(), local_user, keep] {
          if (CBuddySkribInfoMgr* self = weak.get()) self->UpdateAllNewestMsgMain(local_user, keep.get());
        });
        logic->PostTask(std::make_unique<LoadFriendMsgTask>(&UtilSkrib::Msg::LoadZimoFriendMsg,
                                                            Util::Misc::GetMainThreadLoop(), std::move(then)));
      }
      first_refresh_done_ = true;
    } else {
      SKLOG(3, kNewestTag, u"use main thread to pull newest msg 3");
      UpdateAllNewestMsgMain(local_user, scene);
    }
    SKLOG(3, kCountTag, u"UpdateAllNewestMsg   end:%lu", GetTickCount());
    return S_OK;
  }

 private:
  void UpdateAllNewestMsgMain(BOOL local_user, IMVData* scene) {
    SKLOG(3, u"CBuddySkribInfoMgr::UpdateAllNewestMsgMain", u"%s", u"");
    ComPtr<ISkribForZimoMgr> buddies;
    if (!QuerySkribForZimoMgr(buddies.Put()) || !buddies) return;
    if (local_user) {
      buddies->UpdateNewestMsgWithLocalUser(scene);
    } else {
      buddies->UpdateNewestMsgWithNewUser(scene);
    }
  }

  // Set by the first refresh past the master switch. The message store lives as long
  // as this manager, so the buddies' file is loaded once for each store, also when the
  // host starts the plug-in again in the same process.
  bool first_refresh_done_ = false;
  // Last, so that posted follow-ups find the manager gone before anything else goes.
  Taskline::WeakPtrFactory<CBuddySkribInfoMgr> weak_factory_{this};
};

}  // namespace host

using host::CBuddySkribInfoMgr;
SKRIB_OBJECT_ENTRY(CBuddySkribInfoMgr);
