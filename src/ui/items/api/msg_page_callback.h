#pragma once
// What a message page supplies to the page base and the item managers that list
// its messages. The page wraps the page base and answers this on its outer object.
// UI thread only.

#include "platform/corekit/mv_data.h"

/// How a reply of the page's logic is merged (UpdatePage, UpdateItems).
enum ESkribMsgUpdatingType : DWORD {
  kUpdatingTop = 1,    // newer messages at the top, new and scattered ones included
  kUpdatingGap = 2,    // the messages of one gap
  kUpdatingOlder = 3,  // older messages below
};

struct ISkribMsgPageCallback : IUnknown {
  static constexpr GUID kIid = "82ADDF31-5236-4271-ADD3-0A7CF5EA374E"_guid;

  /// Home 1, @me 3, guest 4 ...; E_INVALIDARG without out.
  virtual HRESULT GetPageType(DWORD* out) = 0;
  /// Once, when the page is set up: the logic's saved history goes into the list.
  virtual HRESULT LoadHistoryMsg() = 0;
  /// The page became visible: fetch what is new.
  virtual HRESULT Refresh() = 0;
  /// The list reached its end and may take more rows: ask for older messages.
  virtual HRESULT LoadMoreMsg() = 0;
  /// A gap row was clicked (the other gaps are grey already): fetch the gap's messages.
  virtual HRESULT UpdateFaultMsg(UINT64 gap_id) = 0;
  /// The list continues on the web: open that page.
  virtual HRESULT OpenMoreWebPage() = 0;
  /// The fail prompt raised its retry event with this record.
  virtual HRESULT OnFailPromptClick(IMVData* record) = 0;
  /// Rows were removed: place the read tag again, show or hide the no-result row.
  virtual HRESULT CheckEmptyState(DWORD removed) = 0;
  /// A refresh the user asked for.
  virtual HRESULT ManualUpdate(BOOL show_loading, BOOL force) = 0;
  /// Merges one reply of the logic into the list; `gap_operation` tells the item
  /// manager what becomes of the gap row of `gap_id` (ISkribMsgItemCtrlMgr::UpdateItems).
  virtual HRESULT UpdatePage(DWORD updating_type, IMVArray* records, DWORD gap_id, DWORD gap_operation) = 0;
  /// Marks the read position, then does what Refresh does.
  virtual HRESULT MarkReadAndRefresh() = 0;
  /// TRUE when the item manager takes no more rows; out untouched without one.
  virtual HRESULT IsAllLoaded(BOOL* out) = 0;
  /// Whether the page shows a business area, and its area id; E_FAIL for a null pointer.
  virtual HRESULT GetBusinessAreaInfo(BOOL* show, WORD* area_id) = 0;

 protected:
  ~ISkribMsgPageCallback() = default;
};
