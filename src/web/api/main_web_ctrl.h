#pragma once
// The microblog's main page shown as a web page in the host's main panel: one
// web-kit control with the user's login cookies, preloaded in the background when
// the tab was made without the user, freed when the tab stays hidden. The tab's
// container makes it as its frame while the setting "bWebShow" is on (an
// accessible host gets the native frame instead) and for a user without an
// account. UI thread only.

#include "ui/shell/api/frames.h"

/// A frame of the tab (its OnSkribTabSelected does nothing: the page hears the tab by
/// itself), with three plain values kept for the page's own code.
struct ISkribMainWebCtrl : ISkribFrame {
  using Parent = ISkribFrame;
  static constexpr GUID kIid = "99B7712C-73A8-42F0-8A98-67553D8CC4AE"_guid;

  virtual HRESULT GetValue(DWORD* value) = 0;
  virtual HRESULT SetValue(DWORD value) = 0;
  virtual HRESULT GetPair(DWORD* first, DWORD* second) = 0;
  virtual HRESULT SetPair(DWORD first, DWORD second) = 0;
  /// A copy the caller frees.
  virtual HRESULT GetText(BSTR* text) = 0;
  virtual HRESULT SetText(LPCWSTR text) = 0;

 protected:
  ~ISkribMainWebCtrl() = default;
};

/// The class that makes the web main page (answers ISkribMainWebCtrl).
inline constexpr CLSID kSkribMainWebCtrlClsid = "89A56462-B4F9-4A80-AE3E-E51937760376"_guid;
