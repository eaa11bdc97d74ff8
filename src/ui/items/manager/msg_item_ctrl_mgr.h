#pragma once
// One row per message id for a page, newest first, unbound rows pooled.

#include <map>
#include <vector>

#include "core/api/events.h"
#include "core/users/api/user_info_evt.h"
#include "platform/com/object.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/favor_msg_mgr.h"
#include "timeline/api/msg_mgr_evt.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

class CMsgItemCtrlMgr final
    : public com::Object<ISkribMsgItemCtrlMgr, ISkribFavorMsgEvt, ISkribUserInfoEvt, ISkribMsgMgrEvt> {
 public:
  static constexpr CLSID kClsid = kMsgItemCtrlMgrClsid;
  static constexpr size_t kTimesKept = 70;
  static constexpr size_t kTimesLimit = 100;

  CMsgItemCtrlMgr();

  HRESULT SetItemHost(ISkribItemMgrSite* host) override;
  HRESULT SetItemFactory(ISkribMsgItemFactory* factory) override;
  HRESULT RemoveItem(UINT64 id, ISkribItemData** out_data) override;
  HRESULT ReleaseItem(UINT64 id, ISkribItemData** out_data) override;
  HRESULT RemoveAllItems() override;
  HRESULT ReleaseAllItems() override;
  HRESULT SetItemLimit(DWORD limit) override;
  HRESULT CanAddItems(BOOL* out) override;
  HRESULT LoadMsgs(IMVArray* records, int* height_above, IMVData* scene) override;
  HRESULT UpdateItems(DWORD updating_type, IMVArray* records, DWORD gap_id, DWORD gap_operation, int* height_above,
                      std::set<UINT64>* newer_ids) override;
  HRESULT RefreshItems() override;
  HRESULT EnableUserInfoRefresh() override;
  HRESULT GetItemCount(DWORD* out) override;
  HRESULT ReleaseAllMsgRefs() override;
  HRESULT CollectMsgTimes(std::map<DWORD, UINT64>* io) override;
  HRESULT ScrollToMsg(UINT64 id) override;
  HRESULT CollectShownIds(IMVArray* records, std::set<UINT64>* out) override;
  HRESULT ItemFromPoint(int x, int y, ISkribMsgItemCtrl** out, int* index) override;
  HRESULT GetSortedItems(std::vector<ComPtr<ISkribMsgItemCtrl>>* out) override;
  HRESULT IsNewestInView(BOOL* out) override;
  HRESULT EnableAddIdolMode() override;

  HRESULT OnAddFavorMsgSucceed(IMVArray* msg_ids) override { return UpdateFavors(msg_ids); }
  HRESULT OnRemoveFavorMsgSucceed(IMVArray* msg_ids) override { return UpdateFavors(msg_ids); }
  HRESULT OnFavorMsgIdUpdate(IMVArray* msg_ids) override { return UpdateFavors(msg_ids); }
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override;
  HRESULT OnAccountInfoChanged(const AccountInfoMap& accounts) override;

  // The pages take out the rows of gone messages; here the rows that quote them follow.
  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return S_OK; }
  HRESULT OnDeleteMsg(int flag, IMVArray* ids) override;
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>& ids) override;
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }

 protected:
  ~CMsgItemCtrlMgr() override;

 private:
  enum Mode : DWORD { kAddIdolMode = 0x1, kUserInfoRefresh = 0x2 };

  /// Whether `page` is the current page and the tab's frame shows.
  static bool ShownNow(ISkribMsgPageCallback* page);

  /// Loads the records that have no row; min_time gets the oldest new row's time.
  HRESULT Load(IMVArray* records, int* height_above, std::set<UINT64>* newer_ids, DWORD* min_time);
  ComPtr<ISkribMsgItemCtrl> CreateItem(ILWPanel* list, UINT64 id, IMVData* record);
  /// The row data of `record`, as the page's factory or the plain rows make it.
  ComPtr<ISkribItemData> MakeItemData(IMVData* record);
  /// The rows that quote one of `quoted` and that the store knows gone show it; the ids of `quoted` that rows quote
  /// and the store holds as standing go to `standing`.
  void ShowGoneQuotes(const std::set<UINT64>& quoted, std::vector<UINT64>* standing);
  void Unbind(UINT64 id, ISkribItemData** out_data, bool release);
  HRESULT UpdateFavors(IMVArray* msg_ids);
  void RepaintList();
  /// Listens to the page's view once it has one: rows far from it let go of their elements.
  void WatchView();
  LRESULT OnViewChanged(LWEvent*, BOOL*);
  LRESULT OnListResized(LWEvent*, BOOL*);
  /// The width the rows are measured at: the list's, or while it is hidden the one it had when last laid out,
  /// which it takes again once it shows unless its panel changed meanwhile.
  LONG ListWidth(ILWPanel* list);
  /// Rows near the view build their elements at once; those far from it let them go on a later turn of the
  /// loop, never inside a call of the row's own.
  void KeepNearRows();
  bool MovedHalfAView();
  void ReleaseFarRows();
  enum class Reach { kNear, kMiddle, kFar };
  std::vector<std::pair<ComPtr<ISkribReleasableRow>, Reach>> RowReaches();
  template <typename Change>
  void InOneLayout(Change&& change);
  /// The view keeps the row at its top edge in place through the layout that follows, while rows above it change
  /// height.
  void KeepTopRowInPlace();
  /// Whether the list's layout is held by a change that began before this one.
  bool ListHeld();
  static DWORD TimeOf(ISkribMsgItemCtrl* item);
  static UINT64 IdOf(ISkribMsgItemCtrl* item);

  ComPtr<ISkribItemMgrSite> host_;
  std::map<UINT64, ComPtr<ISkribMsgItemCtrl>> items_;
  std::vector<ComPtr<ISkribMsgItemCtrl>> pool_;
  ComPtr<ISkribMsgItemFactory> factory_;
  DWORD limit_ = 0xFFFFFFFF;
  DWORD mode_ = 0;
  UINT64 top_id_ = 0;
  std::multimap<DWORD, UINT64> senders_;
  ComPtr<IMVData> page_;
  Subscription favors_;
  Subscription users_;
  Subscription msgs_;
  ComPtr<ILWScrollView> view_;
  CFrameEventSink<CMsgItemCtrlMgr> view_events_{this};
  bool keeping_ = false;  // KeepNearRows runs; the layouts its rebuilds start may tell of new sizes
  bool looked_ = false;   // at the rows, with the view scrolled to looked_at_
  LONG looked_at_ = 0;
  LONG list_width_ = 0;  // the list's when last laid out
  bool release_posted_ = false;
  MVTimer::CallbackSink tasks_{[](DWORD) {}, [this](DWORD) { ReleaseFarRows(); }};
};
