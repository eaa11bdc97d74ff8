// The newest broadcasts of the user's host friends; a state row stands in when
// none of them has broadcast or when the server has switched the list off.

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/openers/api/web_openers.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/control_bits.h"
#include "timeline/api/zimo_timeline_msg_logic.h"
#include "ui/base/api/no_result_ctrl.h"
#include "ui/hall/pages/hall_msg_page.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace {

constexpr DWORD kPageKind = 9;
constexpr int kRefreshId = 8;
// The person hall hides its famous tab by the same bit; this page tests it again at each Refresh,
// so a change while the page is open takes effect then.
constexpr DWORD kCtrlBitFriendsNewest = 147;
constexpr BYTE kDeletedStatus = 3;
constexpr char16_t kManualUpdateReport[] = u"0x8001913";
constexpr char16_t kMoreOpenedReport[] = u"0x8001c25";

}  // namespace

// Requests go out through logic_, and the answers come back through reply_ to OnMsgListCallback.
// The state row tip_ sits in the same item container as the messages, and ShowNoMsgTip alone makes
// it, switches its kind and shows or hides it.
class CSkribBuddyNewstMsgPageCtrl final : public hall::HallMsgPage<ISkribBuddyNewestMsgPageCtrl> {
 public:
  static constexpr CLSID kClsid = ISkribBuddyNewestMsgPageCtrl::kIid;

  CSkribBuddyNewstMsgPageCtrl() { reply_->SetHandler(&CSkribBuddyNewstMsgPageCtrl::OnMsgListCallback); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    return CreateBase(parent, init, hall::kUserInfoRefresh | hall::kAddIdolMode) ? S_OK : E_FAIL;
  }
  HRESULT Destroy() override {
    // The reply sink is let go before the tip and the inner page that its handler works on.
    reply_.Reset();
    if (tip_) tip_->Destroy();
    tip_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = kPageKind;
    return S_OK;
  }
  HRESULT LoadHistoryMsg() override { return S_OK; }

  HRESULT Refresh() override {
    // With the list switched off no request is sent; the tip shows the system limit, and S_OK
    // tells the caller that nothing failed.
    if (!Util::Misc::IsServerControlBitOn(kCtrlBitFriendsNewest)) {
      ShowNoMsgTip(true, true);
      return S_OK;
    }
    // A running fetch will deliver its own answer, so a second request is dropped quietly.
    if (logic_.IsUpdating()) return S_OK;
    if (Offline()) {
      ShowOfflinePrompt(true);
      return E_FAIL;
    }
    if (FAILED(logic_.RefetchTimeline(reply_.get()))) {
      ShowOfflinePrompt(true);
      return E_FAIL;
    }
    // The loading row and the refresh mark are set only once the request has been accepted, since
    // the failure path above gets no reply to clear them.
    ShowTopLoading(true);
    MarkRefresh(kRefreshId, true);
    return S_OK;
  }

  HRESULT LoadMoreMsg() override {
    if (logic_.IsUpdating()) return S_OK;
    ComPtr<IMVArray> msgs;
    return ShowOlderAsReply(logic_.FetchTimeline(msgs.Put(), reply_.get()), msgs.get(), kRefreshId);
  }

  HRESULT OpenMoreWebPage() override {
    Skrib::URL::OpenMoreWebPage(ESKPAGE_TYPE{kPageKind}, 0);
    FireReport(kMoreOpenedReport);
    return S_OK;
  }

  HRESULT ManualUpdate(BOOL do_update, BOOL) override {
    if (!do_update || logic_.IsUpdating()) return S_OK;
    FireReport(kManualUpdateReport);
    // The tip, the prompt and the old rows go before Refresh, which may put up a tip or prompt of
    // its own that must stay.
    ShowNoMsgTip(false, false);
    ShowOfflinePrompt(false);
    ClearList(false);
    return Refresh();
  }
  // Without an item manager the list counts as full.
  HRESULT IsAllLoaded(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    if (!Rows()) {
      *out = TRUE;
      return S_OK;
    }
    // Named with its class so that the base version runs; a plain call would come back to this
    // method.
    return HallMsgPage::IsAllLoaded(out);
  }

  HRESULT OnReply(LONG result, IMVData* record) override { return OnMsgListCallback(result, record); }

 private:
  HRESULT OnMsgListCallback(LONG result, IMVData* record) {
    ComPtr<IUnknown> hold(Identity());
    ComPtr<IMVArray> list = MsgList(record);
    // An answer without a list leaves before BeginRows, so no batch of row changes is left open.
    if (!list) return S_OK;
    BeginRows();
    MarkRefresh(kRefreshId, false);
    HideLoading();
    ShowNoMsgTip(false, false);
    // Walks backwards because RemoveAt moves the later entries down. With 3 messages and the
    // middle one deleted, i runs 2, 1, 0, and removing entry 1 does not disturb entry 0. An empty
    // list skips the loop without the unsigned i wrapping into it.
    for (DWORD i = list->GetCount(); i-- > 0;) {
      ComPtr<IMVData> msg;
      if (list->GetAt(i, &msg) && msg && CSKMsgInfoRead(msg.get()).GetStatus() == kDeletedStatus) list->RemoveAt(i);
    }
    // Tested after the deleted messages are taken out, so an answer made up only of deleted ones
    // counts as empty.
    if (list->GetCount() == 0) {
      // When rows are already shown, an empty answer just means nothing was added, so neither tip
      // nor prompt appears.
      if (ItemCount() == 0) {
        if (result == CALLBACK_RESULT_SUCCEED) {
          ShowNoMsgTip(true, false);
        } else {
          ShowOfflinePrompt(true);
        }
      }
    } else {
      AddMsgItems(list.get(), false);
    }
    EndRows();
    return S_OK;
  }

  void ShowNoMsgTip(bool show, bool limit) {
    if (show) {
      ShowTopLoading(false);
      MarkRefresh(kRefreshId, false);
      // The tip is made at its first showing and kept in tip_ only if its OnCreate succeeds, so a
      // failed attempt is tried again at the next showing.
      if (!tip_) {
        auto site = QueryAs<ISkribItemMgrSite>(inner());
        ComPtr<ILWPanel> container;
        auto tip = Util::Core::CreateObject<ISkribNoResultCtrl>(CLSID_NoResultCtrl);
        if (site && SUCCEEDED(site->GetItemContainer(container.Put())) && container && tip &&
            SUCCEEDED(tip->OnCreate(container.get(), nullptr)))
          tip_ = tip;
      }
    }
    // Hiding a tip that was never made, or showing one that could not be made, ends here.
    if (!tip_) return;
    tip_->SetNoResultKind(static_cast<DWORD>(limit ? NoResultKind::kSystemLimit : NoResultKind::kNoFriendsMsgs));
    tip_->SetHidden(show ? FALSE : TRUE);
  }

  CZimoTimelineMsgLogic logic_;
  ComPtr<ISkribNoResultCtrl> tip_;
  CCallbackSinkHolder<ReplySink<CSkribBuddyNewstMsgPageCtrl>> reply_{this};
};

SKRIB_OBJECT_ENTRY(CSkribBuddyNewstMsgPageCtrl);
