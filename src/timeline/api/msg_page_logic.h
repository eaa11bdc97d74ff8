#pragma once
// The logics behind the home and at-me timeline pages, made through the core.
// The home logic, made by interface id, is one while anybody holds it: the tab
// extension holds it from start-up and each home page takes the same, so it
// outlives the pages and an update one page started may end after that page has
// gone. The at-me page makes its own by class id and releases it with itself.
// When a logic ends, the timeline's newest messages stay as the next page's
// history.
// Callbacks are ISkribReplyCallback objects; without one, or when the one that
// asked answers that it has gone, the listeners of ISkribMsgPageLogicEvt hear
// the result of a new or scattered update. UI thread only.

#include "core/api/page_type.h"
#include "platform/corekit/mv_data.h"

/// Start operations: S_FALSE when the answer comes later, S_OK when the out array
/// holds it, E_FAIL while busy or when nothing could start.
struct ISkribMsgPageLogic : IUnknown {
  static constexpr GUID kIid = "898B0A50-8E55-404F-B6A2-BCE327929BBE"_guid;

  /// The page's history: the saved messages still held, shown at once.
  virtual HRESULT GetHistoryMsg(IMVArray** msgs, IMVData* scene) = 0;
  virtual HRESULT GetNewMsgFirst(IUnknown* callback, IMVData* scene) = 0;
  virtual HRESULT GetOldMsg(IMVArray** msgs, IUnknown* callback) = 0;
  virtual HRESULT GetFaultMsg(DWORD fault_id, IMVArray** msgs, IUnknown* callback) = 0;
  /// The user's refresh; refused when the last one was too recent or the tab is hidden.
  virtual HRESULT RefreshMsg(IUnknown* callback, int reason) = 0;
  virtual HRESULT IsGotNewMsgFirst(BOOL* got) = 0;

 protected:
  ~ISkribMsgPageLogic() = default;
};

struct ISkribHomePageLogic : ISkribMsgPageLogic {
  using Parent = ISkribMsgPageLogic;
  static constexpr GUID kIid = "614DBE08-0A7B-4936-B7CE-54917C500E3E"_guid;

 protected:
  ~ISkribHomePageLogic() = default;
};

struct ISkribAtMePageLogic : ISkribMsgPageLogic {
  using Parent = ISkribMsgPageLogic;
  static constexpr GUID kIid = "28A9AF16-6870-4084-AE68-5C44792836EF"_guid;

  /// Forgets the whole timeline silently.
  virtual HRESULT ClearMsgList() = 0;

 protected:
  ~ISkribAtMePageLogic() = default;
};

/// Class ids of the two logics.
inline constexpr CLSID kHomePageLogicClsid = "1B914D4A-E217-4E83-8872-73CF68C2C5EE"_guid;
inline constexpr CLSID kAtMePageLogicClsid = "A98B3CCB-7D37-4CA6-804B-855E9A4E1CC7"_guid;

/// What the page logics tell the page controls; the page type comes first.
struct ISkribMsgPageLogicEvt : IUnknown {
  static constexpr GUID kIid = "E5603A4A-57E8-4B3D-A1A2-AF1CBA0096CD"_guid;

  /// The fault bar of `fault_id` goes; `refresh` when the page is to reload after it.
  virtual HRESULT OnDeleteFault(ESKPAGE_TYPE page, DWORD fault_id, BOOL refresh) = 0;
  /// New messages on top; `fault_operation` 1 shows a fault bar under the block, 2 removes it.
  virtual HRESULT OnNewMsgUpdae(ESKPAGE_TYPE page, IMVArray* msgs, DWORD block_id, DWORD fault_operation) = 0;
  /// Single messages found among those shown.
  virtual HRESULT OnScattedMsgUpdae(ESKPAGE_TYPE page, IMVArray* msgs) = 0;
  /// Fired by nobody.
  virtual HRESULT OnReserved(ESKPAGE_TYPE page) = 0;
  /// The page's first load did not come in time.
  virtual HRESULT OnInitCompleted(ESKPAGE_TYPE page) = 0;
  /// Shown messages left the page's timeline without being deleted (cut off at its bottom, or gone from its range):
  /// only that page lets their rows go, other pages that show them keep them.
  virtual HRESULT OnMsgsDropped(ESKPAGE_TYPE page, IMVArray* ids) = 0;

 protected:
  ~ISkribMsgPageLogicEvt() = default;
};
