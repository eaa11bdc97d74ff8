#pragma once
// The profile headers at the top of a user's page: another user's (head, facts,
// counts, detail lines, actions, level) and the signed-in user's own (the same base
// block and level with the own counts and a menu bar). A page makes one in its item
// container with the record {"dwUin"}; the header keeps itself current. UI thread only.

#include "ui/base/api/item_ctrl.h"

struct ISkribGuestInfoItemCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "9E1E5D23-2FC0-4327-BF4D-FAD172DF248D"_guid;

 protected:
  ~ISkribGuestInfoItemCtrl() = default;
};
inline constexpr CLSID CLSID_GuestInfoItemCtrl = "1B34B199-FC1A-4655-B608-A1C165B13423"_guid;

struct ISkribMyInfoItemCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "2F55CCD1-865F-452E-87EA-12EA84581CFF"_guid;

 protected:
  ~ISkribMyInfoItemCtrl() = default;
};
inline constexpr CLSID CLSID_MyInfoItemCtrl = "E14368CC-E370-4CDC-8F7D-E51C9AEE21E9"_guid;

/// The kind and sort value of a header's item data: the list's first row.
inline constexpr DWORD kInfoItemKind = 8;
inline constexpr DWORD kInfoItemSortKey = 0xFFFFFFFF;
