#pragma once
// The favourites page and its state row, which stands in for an empty list (no
// favourites at all) or a failed one (with a retry link). UI thread only.

#include "platform/lw/api/control.h"
#include "ui/base/api/item_ctrl.h"

struct ISkribFavorPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "9DAFE1C0-8BBA-4DC2-914A-D2B3D0243DD9"_guid;

 protected:
  ~ISkribFavorPageCtrl() = default;
};

enum EFavorState : BYTE { kFavorStateNone = 0, kFavorStateFailed = 1 };

struct ISkribFavorStateItemCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "23DBA39D-DAEB-473F-B44A-F16EAA293C63"_guid;

  /// EFavorState; another value changes nothing. S_OK.
  virtual HRESULT SetState(BYTE state) = 0;

 protected:
  ~ISkribFavorStateItemCtrl() = default;
};

inline constexpr CLSID CLSID_FavorPageCtrl = "33E5F507-C6E1-45F7-9C2E-B7330F78633A"_guid;
inline constexpr CLSID CLSID_FavorMsgItemFactory = "D751AF6C-B644-4C12-A087-EF50AA255759"_guid;
inline constexpr CLSID CLSID_FavorStateItemCtrl = "F2F6B09D-7111-48AD-B498-3937F2D597CE"_guid;
