#pragma once
// The square: one column of entries (friends' and nearby broadcasts previewed in
// turn, interesting people, recommended users), the recommended topics with
// their message counts, a link to more topics and a search box. The page manager
// makes it for the square's page type. UI thread only.

#include "ui/base/api/item_ctrl.h"
#include "ui/shell/api/page_ctrl.h"

struct ISkribSquarePageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "FDCF2398-510D-40E2-BA7B-3F1C13786783"_guid;

 protected:
  ~ISkribSquarePageCtrl() = default;
};

/// An entry of the square: SetEntryType chooses what it shows and opens.
struct ISquareEntryItem : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "C3D3768E-B0CF-4030-9EA9-6C27AB3490C3"_guid;
  /// kSquareEntryFriends or kSquareEntryNearby; another value is only kept.
  virtual HRESULT SetEntryType(DWORD type) = 0;

 protected:
  ~ISquareEntryItem() = default;
};

inline constexpr DWORD kSquareEntryFriends = 0x10001;
inline constexpr DWORD kSquareEntryNearby = 0x10002;
inline constexpr CLSID CLSID_MVBroadCastItemCtrl = "71C2340D-8C79-42F3-B18B-09A8BAED1DC7"_guid;
inline constexpr CLSID CLSID_MVInterestItemCtrl = "28A7F9C7-E9BA-4E37-AE6E-10B8ABC5538A"_guid;
/// The square's recommended topic: SetData with the topic record ("strKeyWords",
/// "strIntroduction", "ddwTopicID", "dwTwidTotalNum"); a click opens the topic.
inline constexpr CLSID CLSID_SquareTopicItem = "D04EE60B-1A84-4066-8E18-11B672373841"_guid;
/// The room at the foot of the square's column.
inline constexpr CLSID CLSID_SquareFillerItem = "8EECF628-7402-4B71-B1FB-FB181BB20D6E"_guid;
