#pragma once
// The side that an item manager calls back on its owner, for message rows and user
// cards alike: the managers make, reuse and hide their items themselves, in the
// container it gives them. A message page base also orders the container, listens
// to the rows' events and lends its look-ups after the shared operations. UI thread only.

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
  /// The owner's option bits (a page's style bits, a user list's UserItemOption);
  /// E_INVALIDARG for a null out.
  virtual HRESULT GetStyle(DWORD* out) = 0;
  /// A user-item manager built its cards (kUserItemsBuilt) or a request of it failed
  /// (kUserItemsFailed); a message page does nothing. S_OK.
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
  // A message page's own look-ups; an owner of user cards answers E_NOTIMPL.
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

/// The site as the owner of user-item managers answers it: the container, the
/// options and the load notice are the owner's; it answers none of the message
/// page's operations.
struct CUserItemMgrSiteBase : ISkribItemMgrSite {
  HRESULT AttachGapItem(IUnknown*) override { return E_NOTIMPL; }
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT GetMsgPageType(DWORD*) override { return E_NOTIMPL; }
  HRESULT GetMsgPage(ISkribMsgPageCallback**) override { return E_NOTIMPL; }
  HRESULT GetScrollView(ILWScrollView**) override { return E_NOTIMPL; }
  HRESULT GetLoadingItemCtrlMgr(ILoadingItemCtrlMgr**) override { return E_NOTIMPL; }
  HRESULT GetFaultItemCtrlMgr(IFaultItemCtrlMgr**) override { return E_NOTIMPL; }

 protected:
  ~CUserItemMgrSiteBase() = default;
};
