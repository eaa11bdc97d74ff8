#pragma once
// The window of one user's information card and the object that holds it for the
// card manager. UI thread only.

#include "platform/corekit/callback_key.h"
#include "platform/lw/api/window.h"

/// What the card manager asks of an open card. Create builds the card window from
/// the init record ("dwUin", "nLeft", "nTop"); when the card goes, the close
/// callback hears (0, uin, null), before Close returns when Close closed it.
struct ISkribUserInfoCardObject : IUnknown {
  static constexpr GUID kIid = "080F16CE-23ED-4E31-91F8-8252C6566510"_guid;
  virtual HRESULT Create(IMVData* init, IMVCallbackKey* on_close) = 0;
  virtual HRESULT Activate() = 0;
  virtual HRESULT Close() = 0;
  /// The window's top left corner on the screen.
  virtual HRESULT GetPosition(POINT* out) = 0;

 protected:
  ~ISkribUserInfoCardObject() = default;
};

struct ISkribUserInfoWnd : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "CDA309B6-4246-4BFD-9B29-D09EF998FB9C"_guid;
  /// Nothing is written for null.
  virtual HRESULT GetUin(DWORD* out) = 0;
  /// Shows the window restored and brings it forward.
  virtual HRESULT Restore() = 0;

 protected:
  ~ISkribUserInfoWnd() = default;
};

inline constexpr CLSID CLSID_UserInfoWnd = "A6AC9EE7-E2DA-422E-8A0A-64A0D681CE0C"_guid;

namespace UserInfoCardKey {
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<int> kLeft{u"nLeft"};
inline constexpr Key<int> kTop{u"nTop"};
}  // namespace UserInfoCardKey
