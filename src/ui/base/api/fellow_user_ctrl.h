#pragma once
// One small card of the strip of users who share a tag with the signed-in user:
// head, nick and the shared tag. A click on the nick or the head opens the user's
// page, in the client or on the web as the settings say.

#include "platform/com/bstr.h"
#include "platform/lw/api/control.h"

struct ISkribFellowUserCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "912006BF-48A1-4D3A-8992-8CBB35DFAE6E"_guid;

  /// E_INVALIDARG for a null out.
  virtual HRESULT GetUin(DWORD* out) = 0;
  virtual HRESULT SetUin(DWORD uin) = 0;
  /// E_INVALIDARG for a null out.
  virtual HRESULT GetTagText(BSTR* out) = 0;
  virtual HRESULT SetTagText(LPCWSTR text) = 0;
  /// Fills head, nick and tag from the uin and the tag text; E_INVALIDARG for uin 0.
  virtual HRESULT Update() = 0;

 protected:
  ~ISkribFellowUserCtrl() = default;
};

inline constexpr CLSID CLSID_SkribFellowUserCtrl = "9B701963-647B-4948-8826-93E4D9810162"_guid;
