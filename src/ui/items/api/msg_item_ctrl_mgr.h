#pragma once
// The message rows of one page: one row per message id, newest first, unbound
// rows pooled for reuse. The page base makes one per page on first request
// (class kMsgItemCtrlMgrClsid through the host core) and gives it its site at
// once. UI thread only.

#include <map>
#include <set>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/corekit/mv_data.h"
#include "ui/base/api/item_data.h"

struct ISkribItemMgrSite;
struct ISkribMsgItemCtrl;
struct ILWFrame;

inline constexpr CLSID kMsgItemCtrlMgrClsid = "4043459E-3217-402E-A205-D253E772028D"_guid;

/// What becomes of the gap row after UpdateItems merged a reply.
enum ESkribGapOperation : DWORD {
  kGapKeep = 0,    // a gap was being filled: it moves below the new rows, or goes when nothing came
  kGapAdd = 1,     // a new gap below the oldest new row
  kGapRemove = 2,  // the gap is closed
};

/// Rows of another kind for a page's messages. E_NOTIMPL from either operation
/// makes the manager use its own.
struct ISkribMsgItemFactory : IUnknown {
  static constexpr GUID kIid = "088ADA78-3640-4269-ADBC-B06740D59CC1"_guid;
  virtual HRESULT CreateItemData(IMVData* record, ISkribItemData** out) = 0;
  /// A new row under `list` for the record; the manager binds its data.
  virtual HRESULT CreateItemCtrl(ILWFrame* list, IMVData* record, IUnknown** out) = 0;

 protected:
  ~ISkribMsgItemFactory() = default;
};

struct ISkribMsgItemCtrlMgr : IUnknown {
  static constexpr GUID kIid = "2B94A752-A2FB-4D9E-A0E0-8C3D3EE6B43A"_guid;

  /// Keeps the page's site; null lets go of it (the page base does so when it goes).
  virtual HRESULT SetItemHost(ISkribItemMgrSite* host) = 0;
  /// Kept as given; null goes back to the manager's own rows.
  virtual HRESULT SetItemFactory(ISkribMsgItemFactory* factory) = 0;
  /// Unbinds and pools the row of `id`, handing its data out when asked. The
  /// store's reference on the message stays taken. S_OK also without a row.
  virtual HRESULT RemoveItem(UINT64 id, ISkribItemData** out_data) = 0;
  /// RemoveItem, then gives the store's reference on the message back.
  virtual HRESULT ReleaseItem(UINT64 id, ISkribItemData** out_data) = 0;
  /// Every row unbound and pooled; message references stay taken.
  virtual HRESULT RemoveAllItems() = 0;
  /// Every row's message reference given back, then every row unbound and pooled.
  virtual HRESULT ReleaseAllItems() = 0;
  /// At most this many rows; 0xFFFFFFFF (the start) is no limit.
  virtual HRESULT SetItemLimit(DWORD limit) = 0;
  /// TRUE while the rows are fewer than the limit.
  virtual HRESULT CanAddItems(BOOL* out) = 0;
  /// Adds a row for every record whose message has none. `height_above` grows by
  /// the rows newer than everything shown before. E_FAIL for no or no records.
  virtual HRESULT LoadMsgs(IMVArray* records, int* height_above, IMVData* scene) = 0;
  /// LoadMsgs for one reply of the page's logic, then the gap row of `gap_id` by
  /// `gap_operation`; the ids of rows newer than the list go into `newer_ids`. S_OK.
  virtual HRESULT UpdateItems(DWORD updating_type, IMVArray* records, DWORD gap_id, DWORD gap_operation,
                              int* height_above, std::set<UINT64>* newer_ids) = 0;
  /// Every row reads its message again; the list repaints when visible.
  virtual HRESULT RefreshItems() = 0;
  /// From now on rows hear of changed user information.
  virtual HRESULT EnableUserInfoRefresh() = 0;
  virtual HRESULT GetItemCount(DWORD* out) = 0;
  /// Gives back every row's message reference; the rows stay.
  virtual HRESULT ReleaseAllMsgRefs() = 0;
  /// Adds time -> message id of every row; a map of more than 100 entries keeps its first 70 first.
  virtual HRESULT CollectMsgTimes(std::map<DWORD, UINT64>* io) = 0;
  /// Scrolls the page to the row of `id`; E_FAIL without a row or a page.
  virtual HRESULT ScrollToMsg(UINT64 id) = 0;
  /// The "ddwTweetID" of every record whose message has a row.
  virtual HRESULT CollectShownIds(IMVArray* records, std::set<UINT64>* out) = 0;
  /// The first row, newest first, whose screen rectangle holds the point; index
  /// -1 (out untouched) when none does.
  virtual HRESULT ItemFromPoint(int x, int y, ISkribMsgItemCtrl** out, int* index) = 0;
  /// All rows, newest first; the first becomes the top message.
  virtual HRESULT GetSortedItems(std::vector<ComPtr<ISkribMsgItemCtrl>>* out) = 0;
  /// FALSE when the page is off screen or its top message row is scrolled above the view.
  virtual HRESULT IsNewestInView(BOOL* out) = 0;
  /// From now on rows show the add-idol button and follow their senders' relations.
  virtual HRESULT EnableAddIdolMode() = 0;

 protected:
  ~ISkribMsgItemCtrlMgr() = default;
};
