#pragma once
// The host's main panel and its extension points: the pages that extensions add
// under their own tab, the tab manager that tells a tab's state, and the
// notification of the page shown.
//
// The panel shows one tab for every IHostExtensionItem registered at
// kMainPanelPagePoint; the filter of the registration is the page's id. GetData
// describes the tab, GetControl makes the page.

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/services/host_ext_mgr.h"

struct IMVData;
struct ILWFrame;

/// The extension point of main-panel pages.
inline constexpr GUID kMainPanelPagePoint = "973FE6B4-A1FA-4D35-B211-20219DD07CEC"_guid;

/// Told whenever the main panel switches pages. Registered at its own id.
struct IActivePageEvt : IUnknown {
  static constexpr GUID kIid = "BFF85FC0-C5E5-4BA8-872C-F71B14D5F92F"_guid;

  /// A page's tab was added to the panel.
  virtual HRESULT OnPageAdded(BSTR page) = 0;
  /// A page's tab left the panel.
  virtual HRESULT OnPageRemoved(BSTR page) = 0;
  /// `page` is the id of the page now shown, in the "{...}" form, or "buddies".
  virtual HRESULT OnActivePageChanged(BSTR page) = 0;

 protected:
  ~IActivePageEvt() = default;
};

/// States of a main-panel tab.
enum MainPanelTabState : DWORD {
  kTabAbsent = 0,
  kTabShown = 1,            // shown, another page is in front
  kTabSelected = 3,         // its page is in front, chosen by the user
  kTabSelectedByCode = 4,   // its page is in front, chosen by the host or an extension
  kTabSelectedAtStart = 5,  // its page has been in front since the panel opened
};

/// A tab of the main panel.
struct IMainPanelTabButton : IUnknown {
  static constexpr GUID kIid = "4B7E2C90-1D35-4F8A-9E61-0C5A7B3D2E84"_guid;
  virtual HRESULT GetTabState(DWORD* out) = 0;

 protected:
  ~IMainPanelTabButton() = default;
};

/// The main panel's tab manager, registered at its own id.
struct IMainPanelTabMgr : IUnknown {
  static constexpr GUID kIid = "901E73F3-7C20-46DF-9E8C-8EAD17B8CDAB"_guid;

  /// The tab of a page by its id in the "{...}" form (or "buddies"); S_FALSE and null when there is none.
  virtual HRESULT GetTabButton(BSTR page, IMainPanelTabButton** out) = 0;
  /// Its place in the strip, 0 first; -1 when absent.
  virtual HRESULT GetTabIndex(BSTR page, LONG* out) = 0;
  /// Brings the page to the front, as a click on its tab would.
  virtual HRESULT SelectTab(BSTR page) = 0;
  /// Moves the page's tab to the first place of the strip; S_FALSE when it is there already.
  virtual HRESULT FirstTabButton(BSTR page) = 0;

 protected:
  ~IMainPanelTabMgr() = default;
};
