#pragma once
// The side of a message page base that its row managers call back: they make,
// reuse and hide their rows themselves, in the container it gives them, and it
// orders the container and listens to the rows' events. UI thread only.

#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"

struct ISkribMsgPageCallback;
struct ILoadingItemCtrlMgr;
struct IFaultItemCtrlMgr;

struct ISkribItemMgrSite : IUnknown {
  static constexpr GUID kIid = "7DF20C2F-8221-44F1-BB4F-FED6BE12F2B6"_guid;

  /// The panel that holds every row, with a reference; E_INVALIDARG for a null
  /// out, E_FAIL when there is none.
  virtual HRESULT GetItemContainer(ILWPanel** out) = 0;
  /// The page's style bits; E_INVALIDARG for a null out.
  virtual HRESULT GetStyle(DWORD* out) = 0;
  /// A user-item manager built its rows (1) or could not fetch them (2); a message page does nothing. S_OK.
  virtual HRESULT OnItemsLoaded(int result) = 0;
  /// A manager put this row into the container; the page starts listening to the
  /// row events it raises (a gap row's click). S_OK.
  virtual HRESULT AttachGapItem(IUnknown* row) = 0;
  /// Kept for other managers; E_NOTIMPL.
  virtual HRESULT Reserved1() = 0;
  virtual HRESULT Reserved2() = 0;
  virtual HRESULT Reserved3() = 0;
  /// The page type that the page reports; E_FAIL when the page tells none.
  virtual HRESULT GetMsgPageType(DWORD* out) = 0;
  /// The page that wraps the base, with a reference; E_FAIL without one.
  virtual HRESULT GetMsgPage(ISkribMsgPageCallback** out) = 0;
  /// The page's scroll view, with a reference; E_FAIL without one.
  virtual HRESULT GetScrollView(ILWScrollView** out) = 0;
  /// The page's other row managers, made on first request; E_FAIL when they cannot be.
  virtual HRESULT GetLoadingItemCtrlMgr(ILoadingItemCtrlMgr** out) = 0;
  virtual HRESULT GetFaultItemCtrlMgr(IFaultItemCtrlMgr** out) = 0;

 protected:
  ~ISkribItemMgrSite() = default;
};
