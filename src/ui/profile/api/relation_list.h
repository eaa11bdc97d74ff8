#pragma once
// The page of one user's idols or fans, fifteen a page, and the strip above its list.
// The page manager makes the page for the idol and fans page types with
// {"cRelationListType" (0 idols, 1 fans), "dwUin", "bPageDestroyFirst"}. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/wrapper.h"

struct ISkribRelationListPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "256D653B-17C7-4D52-B9A5-B49F4A2C2A53"_guid;

  /// Another list in the record starts the page over with it; the same list changes nothing.
  virtual HRESULT UpdatePageData(IMVData* record) = 0;
  virtual HRESULT ResetPage() = 0;

 protected:
  ~ISkribRelationListPageCtrl() = default;
};
inline constexpr CLSID CLSID_RelationListPageCtrl = "E65356CC-70F5-41E4-8790-2DA4C41E26E4"_guid;

/// The strip: an expand button opens a frame with the recent-broadcasts check box
/// (and, on the own idol list, a search box). It raises kStripExpanded {"bIsExpand"},
/// kStripRecentBroadcasts {"bIsShowRecentBrd"} and kStripSearch {"bsSearchText",
/// "bIsDelaySearch"}.
struct ISkribListTopOperateArea : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "1E0772AD-3627-451E-A81A-CC63FD5B2A2F"_guid;

  /// "bIsSelfIdolList" and "bIsShowRecentBrd", each when present.
  virtual HRESULT SetData(IMVData* record) = 0;

 protected:
  ~ISkribListTopOperateArea() = default;
};
inline constexpr CLSID CLSID_ListTopOperateAreaCtrl = "AAEFF1A5-7B9F-4F53-8B11-E06A11361D70"_guid;

inline constexpr DWORD kStripExpanded = 0x10001;
inline constexpr DWORD kStripRecentBroadcasts = 0x10002;
inline constexpr DWORD kStripSearch = 0x10003;
