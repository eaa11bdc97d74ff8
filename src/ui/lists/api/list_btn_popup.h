#pragma once
// The popup that adds one user to the signed-in user's named lists, opened from
// list buttons and user menus, its manager, which keeps one popup a user, and the list button.
// A service of the plug-in; UI thread only.

#include "core/api/core.h"
#include "platform/com/bstr.h"
#include "platform/lw/api/window.h"
#include "platform/services/skrib_service.h"

inline constexpr CLSID CLSID_SkribListButtonPopupWnd = "FFAC210C-B76D-4134-A784-586CEB56B460"_guid;
inline constexpr CLSID CLSID_ListBtnPopupWndMgr = "C43AF8D5-DC05-4843-9AD7-0AE98FD711ED"_guid;
inline constexpr CLSID CLSID_SkribListButtonCtrl = "10518013-8715-4E73-881E-0377F0EDBAFA"_guid;

struct ISkribListButtonPopupWnd : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "5E315EE0-A338-4EAE-9E30-362B293F9530"_guid;

  /// Opens the popup at a screen point.
  virtual HRESULT ShowAt(LONG x, LONG y) = 0;
  /// The usage reports of a check and of the create button (either may be null).
  virtual HRESULT SetReportIds(BSTR check_report, BSTR create_report) = 0;

 protected:
  ~ISkribListButtonPopupWnd() = default;
};

struct IListBtnPopupWndMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "84B0D332-9102-471A-A7AC-79C50683AE50"_guid;

  virtual HRESULT AddPopupRef(DWORD uin) = 0;
  /// The last release drops the user's popup.
  virtual HRESULT ReleasePopupRef(DWORD uin) = 0;
  /// The user's popup, made first when there is none; E_FAIL when it cannot be.
  virtual HRESULT GetPopupWnd(DWORD uin, ISkribListButtonPopupWnd** out) = 0;

 protected:
  ~IListBtnPopupWndMgr() = default;
};

/// The button that opens one user's popup under itself; whoever embeds it makes it by
/// its class id, creates it and sets the user.
struct ISkribListButtonCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "D6EDA0C7-CD06-4884-9B9B-F1F6C1AFE74E"_guid;

  virtual HRESULT SetUin(DWORD uin) = 0;
  /// The reports of the popup's opening, of a check and of its create button (any may be null).
  virtual HRESULT SetReportIds(BSTR popup_report, BSTR check_report, BSTR create_report) = 0;

 protected:
  ~ISkribListButtonCtrl() = default;
};

/// The popup manager, or null.
inline ComPtr<IListBtnPopupWndMgr> GetListBtnPopupWndMgr() { return Util::Core::GetService<IListBtnPopupWndMgr>(); }
