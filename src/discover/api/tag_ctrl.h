#pragma once
// The strip of one user's tags that cards and profiles place in their layouts
// under a name of their own. Raises 0x10001 when the tags asked for by RefreshTags
// are laid out.

#include "platform/com/bstr.h"
#include "platform/lw/api/control.h"

struct ISkribTagCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "3B52C2B3-09B6-49A1-A3C5-A834F4153BDE"_guid;

  virtual HRESULT GetUin(DWORD* out) = 0;
  /// Empties the strip; the owner calls RefreshTags next.
  virtual HRESULT SetUin(DWORD uin) = 0;
  virtual HRESULT GetFitMode(BOOL* out) = 0;
  virtual HRESULT SetFitMode(BOOL fit) = 0;
  virtual HRESULT GetPriorityTag(BSTR* out) = 0;
  /// A tag that the one-row layout shows first.
  virtual HRESULT SetPriorityTag(LPCWSTR text) = 0;
  virtual HRESULT GetHoverTips(BOOL* out) = 0;
  virtual HRESULT SetHoverTips(BOOL on) = 0;
  virtual HRESULT GetSpacing(LONG* out) = 0;
  virtual HRESULT SetSpacing(LONG pixels) = 0;
  virtual HRESULT GetLinkStyle(BOOL* out) = 0;
  virtual HRESULT SetLinkStyle(BOOL on) = 0;
  virtual HRESULT GetReportContext(DWORD* out) = 0;
  /// Which usage reports a click sends: 0 none, 1, 2 or 3.
  virtual HRESULT SetReportContext(DWORD context) = 0;
  virtual HRESULT GetMaxHeight(LONG* out) = 0;
  virtual HRESULT SetMaxHeight(LONG pixels) = 0;
  virtual HRESULT AppendTagItem(LPCWSTR text) = 0;
  virtual HRESULT AddTag(LPCWSTR text, UINT64 id) = 0;
  virtual HRESULT SetTagList(IMVArray* tags) = 0;
  /// Shows the user's tags, now or when they arrive. E_FAIL for uin 0.
  virtual HRESULT RefreshTags() = 0;
  virtual HRESULT ForceRefreshTags() = 0;

 protected:
  ~ISkribTagCtrl() = default;
};

inline constexpr DWORD kTagsLoadedEvent = 0x10001;
