#pragma once
// The yellow bar: a slim notice that slides in above the pages of the main frame,
// one control per kind of notice ("PrivateMsg", "NewFans", ...). UI thread.

#include "platform/com/bstr.h"
#include "platform/lw/api/control.h"

struct IMVData;

struct ISkribTipControl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "E2E8100C-62E7-4601-A327-FCA1C79C6D0E"_guid;

  /// Replaces the content by the record's "arrNodeData" and shows the tip; the
  /// other fields ("dwMisSeconds", "wIconID", "strURL", "strRouteType" ...) keep
  /// their values when absent. E_FAIL without a record or without nodes.
  virtual HRESULT SetTipData(IMVData* tip) = 0;
  /// Slides the tip out; it closes when it is gone.
  virtual HRESULT HideTip() = 0;
  /// A plain tip whose first occurrence of `link` is a link labelled `label`.
  virtual HRESULT ShowText(LPCWSTR text, LPCWSTR link, LPCWSTR label, DWORD display_ms) = 0;

 protected:
  ~ISkribTipControl() = default;
};

/// Told of the tips of the main frame.
struct ISkribTipStateEvt : IUnknown {
  static constexpr GUID kIid = "3EFFDED2-3313-4840-831A-12699A881884"_guid;

  /// `by_click`: the close button; `more`: other tips are still open.
  virtual HRESULT OnClose(BSTR type, BOOL by_click, BOOL more) = 0;
  virtual HRESULT OnClickLink(BSTR type) = 0;
  /// A tip began to slide in.
  virtual HRESULT OnShow() = 0;

 protected:
  ~ISkribTipStateEvt() = default;
};

/// Asks the main frame to show or close a tip of a kind.
struct ISkribMainFrameTipEvt : IUnknown {
  static constexpr GUID kIid = "EED7DA27-07D6-4C38-B18F-C37E94A80749"_guid;

  virtual HRESULT ShowTip(BSTR type, IMVData* tip) = 0;
  virtual HRESULT CloseTip(BSTR type) = 0;

 protected:
  ~ISkribMainFrameTipEvt() = default;
};
