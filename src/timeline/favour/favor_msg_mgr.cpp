// The favourites service: the logic above, and the message manager's events that
// keep its cache current.

#include "timeline/api/favor_msg_mgr.h"

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/favour/favor_msg_logic.h"

namespace {

// Calls go straight to logic_, which answers from what it knows of the favourites; this class adds
// the checks of the output pointers and turns plain results into HRESULTs.
class CMVSkribFavorMsgMgr final : public Service<ISkribFavorMsgMgr, ISkribMsgMgrEvt> {
 public:
  static constexpr CLSID kClsid = "9969CE97-2A4F-4A9C-BC03-0A6D186AFFD6"_guid;

  HRESULT GetFavorMsg(BOOL refresh, IMVArray** msgs, ISkribReplyCallback* callback) override {
    return logic_.GetFavorMsg(refresh, msgs, callback);
  }
  HRESULT IsFavorMsg(UINT64 msg_id, BOOL* favor) override {
    if (!favor) return E_INVALIDARG;
    *favor = logic_.IsFavorMsg(msg_id) ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT GetFavorMsgTime(UINT64 msg_id, DWORD* time) override {
    if (!time) return E_INVALIDARG;
    // E_FAIL tells a caller that logic_ had no time for this id, as distinct from E_INVALIDARG for
    // a null output pointer.
    return logic_.GetFavorMsgTime(msg_id, time) ? S_OK : E_FAIL;
  }
  HRESULT GetFavorMsgCount(DWORD* count) override {
    if (!count) return E_INVALIDARG;
    *count = logic_.GetFavorMsgCount();
    return S_OK;
  }

  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return S_OK; }
  // Whoever dropped them, deleted messages are favourites no more.
  HRESULT OnDeleteMsg(int, IMVArray* ids) override {
    if (ids) logic_.OnFavorMsgDeleted(ids);
    return S_OK;
  }
  // A null list is an error here, while the two removal events take it as nothing to do and return
  // S_OK.
  HRESULT OnCollectMsg(IMVArray* ids) override {
    if (!ids) return E_INVALIDARG;
    logic_.OnFavorMsgAdded(ids);
    return S_OK;
  }
  HRESULT OnRemoveCollectedMsg(IMVArray* ids) override {
    if (ids) logic_.OnFavorMsgRemoved(ids);
    return S_OK;
  }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }

 private:
  favour::CFavorMsgUpdatingLogic logic_;
  // Declared after logic_, so the subscription is made once logic_ exists and is destroyed before
  // it; with the two swapped, an event could reach a destroyed logic_.
  Subscription msg_events_ = Listen<ISkribMsgMgrEvt>(this);
};

SKRIB_OBJECT_ENTRY(CMVSkribFavorMsgMgr);

}  // namespace
