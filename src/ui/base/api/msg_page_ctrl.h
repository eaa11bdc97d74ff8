#pragma once
// The base of every page that shows a scrolling list of messages: the ordered
// item container and its three row managers, keyboard scrolling, older messages
// when the list reaches its end, the end-of-list and failure prompts, work put off
// while the page is hidden, deleted messages and the usage reports of all this.
// A page makes the base its inner object (CMsgPageWrapper below) and supplies what
// is its own through ISkribMsgPageCallback on its outer object. UI thread only.

#include <set>

#include "platform/lw/api/scroll.h"
#include "platform/lw/api/wrapper.h"
#include "ui/items/api/fault_item.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/shell/api/page_ctrl.h"

/// Style bits; pages may set any, the row managers read them (ISkribItemMgrSite::GetStyle).
enum SkribMsgPageStyle : DWORD {
  kStyleKeepItemsOnDestroy = 0x1,  // else the message rows give their messages back on Destroy
  kStyleUpdateOwed = 0x8,          // an automatic update waits for the page to show (or for rows)
  kStyleDeleteNotify = 0x10,       // off while deletions of the message manager are carried out
  kStyleRefreshOwed = 0x20,        // the rows read their messages again when the page shows
};

struct ISkribMsgPageCtrl : ISkribPageCtrl {
  using Parent = ISkribPageCtrl;
  static constexpr GUID kIid = "229639A6-A547-4CE6-B92E-DEF8766F9EC5"_guid;

  /// Opens a batch of row changes: head requests wait and the list lays out once.
  virtual HRESULT BeginItemUpdate(DWORD flag) = 0;
  /// Closes it: the end-of-list prompt follows the page's answer, rows are sorted. S_OK.
  virtual HRESULT EndItemUpdate() = 0;
  /// Removes the rows of these messages in one batch; E_FAIL without a message manager.
  virtual HRESULT DeleteMsgItems(const std::set<UINT64>& ids) = 0;
  /// The row managers, made on first request; E_INVALIDARG for a null out, E_FAIL when one cannot be made.
  virtual HRESULT GetMsgItemCtrlMgr(ISkribMsgItemCtrlMgr** out) = 0;
  virtual HRESULT GetLoadingItemCtrlMgr(ILoadingItemCtrlMgr** out) = 0;
  virtual HRESULT GetFaultItemCtrlMgr(IFaultItemCtrlMgr** out) = 0;
  virtual HRESULT GetScrollView(ILWScrollView** out) = 0;
  /// style = (style AND NOT mask) OR value.
  virtual HRESULT SetStyle(DWORD mask, DWORD value) = 0;
  /// Shows the failure prompt of `kind` (0 offline, 2 no search result) or hides it.
  virtual HRESULT SetFailPrompt(BYTE kind, BOOL hidden) = 0;
  virtual HRESULT Reserved(DWORD, DWORD) = 0;

 protected:
  ~ISkribMsgPageCtrl() = default;
};

inline constexpr CLSID CLSID_MsgPageCtrlBase = "2D92292B-A2A9-4B5E-8F92-BB40B8D8A89A"_guid;
/// The end-of-list prompt: a row that raises kEndPromptClickEvent when clicked.
inline constexpr CLSID CLSID_EndPromptCtrl = "213D3FF6-04C3-4922-AB63-68ECD7FAE714"_guid;
inline constexpr DWORD kEndPromptClickEvent = 0x10001;
inline constexpr DWORD kEndPromptItemKind = 20;

/// Every ISkribMsgPageCtrl operation passed to the inner page base.
class FwdMsgPageCtrl : public lw::FwdSide<ISkribMsgPageCtrl> {
 public:
  HRESULT GetPageType(ESKPAGE_TYPE* out) override { return Call(&ISkribMsgPageCtrl::GetPageType, out); }
  HRESULT SetPageType(ESKPAGE_TYPE type) override { return Call(&ISkribMsgPageCtrl::SetPageType, type); }
  HRESULT GetPageKey(UINT64* out) override { return Call(&ISkribMsgPageCtrl::GetPageKey, out); }
  HRESULT SetPageKey(UINT64 key) override { return Call(&ISkribMsgPageCtrl::SetPageKey, key); }
  HRESULT GetPageTitle(BSTR* out) override { return Call(&ISkribMsgPageCtrl::GetPageTitle, out); }
  HRESULT SetPageTitle(LPCWSTR title) override { return Call(&ISkribMsgPageCtrl::SetPageTitle, title); }
  HRESULT BeginItemUpdate(DWORD flag) override { return Call(&ISkribMsgPageCtrl::BeginItemUpdate, flag); }
  HRESULT EndItemUpdate() override { return Call(&ISkribMsgPageCtrl::EndItemUpdate); }
  HRESULT DeleteMsgItems(const std::set<UINT64>& ids) override {
    auto s = InnerSide<ISkribMsgPageCtrl>();
    return s ? s->DeleteMsgItems(ids) : E_FAIL;
  }
  HRESULT GetMsgItemCtrlMgr(ISkribMsgItemCtrlMgr** out) override {
    return Call(&ISkribMsgPageCtrl::GetMsgItemCtrlMgr, out);
  }
  HRESULT GetLoadingItemCtrlMgr(ILoadingItemCtrlMgr** out) override {
    return Call(&ISkribMsgPageCtrl::GetLoadingItemCtrlMgr, out);
  }
  HRESULT GetFaultItemCtrlMgr(IFaultItemCtrlMgr** out) override {
    return Call(&ISkribMsgPageCtrl::GetFaultItemCtrlMgr, out);
  }
  HRESULT GetScrollView(ILWScrollView** out) override { return Call(&ISkribMsgPageCtrl::GetScrollView, out); }
  HRESULT SetStyle(DWORD mask, DWORD value) override { return Call(&ISkribMsgPageCtrl::SetStyle, mask, value); }
  HRESULT SetFailPrompt(BYTE kind, BOOL hidden) override {
    return Call(&ISkribMsgPageCtrl::SetFailPrompt, kind, hidden);
  }
  HRESULT Reserved(DWORD a, DWORD b) override { return Call(&ISkribMsgPageCtrl::Reserved, a, b); }

 private:
  template <class C, class... P, class... A>
  HRESULT Call(HRESULT (C::*op)(P...), A... args) {
    auto s = InnerSide<ISkribMsgPageCtrl>();
    return s ? ((*s).*op)(args...) : E_FAIL;
  }
};

/// The base of message pages: its inner object is a page base, to which every
/// framework and page-base operation goes; the page implements
/// ISkribMsgPageCallback (listed in Extra) and overrides OnCreate and Destroy.
template <class Own, class... Extra>
using CMsgPageWrapper = lw::Wrapper<Own, ILWControl, lw::FwdFrameListener, lw::FwdListenerHost, lw::FwdEventHandler,
                                    lw::FwdControlEvents, FwdMsgPageCtrl, Extra...>;
/// The kind to pass to CMsgPageWrapper's constructor.
inline constexpr GUID kMsgPageBaseKind = ISkribMsgPageCtrl::kIid;
