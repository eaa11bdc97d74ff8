#pragma once
// Events of the microblog tab and its frames. UI thread.

#include "core/api/page_type.h"
#include "platform/com/unknown.h"

struct IMVData;

/// The tab came to the front or went behind; the user scrolled a page of it.
struct ISkribMainTabEvt : IUnknown {
  static constexpr GUID kIid = "70C096E0-9CAF-4AD0-842B-568F77E10D6A"_guid;

  virtual HRESULT OnSkribTabSelected(BOOL selected) = 0;
  virtual HRESULT OnScrollHappen() = 0;

 protected:
  ~ISkribMainTabEvt() = default;
};

/// The main frame exists; told a while after it was made, once its start-up requests went out.
struct ISkribFrameCreateEvt : IUnknown {
  static constexpr GUID kIid = "093C6117-E78F-4F7D-AD56-13E4FB7887F4"_guid;

  virtual HRESULT OnCreate() = 0;

 protected:
  ~ISkribFrameCreateEvt() = default;
};

/// Fired by pages whose subject changes: the shell drops or retitles them.
struct ISkribPageItemEvt : IUnknown {
  static constexpr GUID kIid = "621A88DF-5FE5-433A-A8F1-D44EF7D44065"_guid;

  /// The page's subject is gone; the page leaves the history and closes.
  virtual HRESULT OnDeleteItem(ESKPAGE_TYPE page, UINT64 key) = 0;
  /// New data of a page; a non-empty "title" becomes the banner's title.
  virtual HRESULT UpdateCurPageData(ESKPAGE_TYPE page, UINT64 key, IMVData* data) = 0;

 protected:
  ~ISkribPageItemEvt() = default;
};

/// The home page came into view or left it.
struct ISkribHomePageEvt : IUnknown {
  static constexpr GUID kIid = "6DD5F2B5-9A90-4927-A45A-7424AAFCA632"_guid;

  virtual HRESULT OnShowHomePage() = 0;
  virtual HRESULT OnHideHomePage() = 0;
  /// The user closed the operations content of the home page for good.
  virtual HRESULT OnHideSkribAD() = 0;

 protected:
  ~ISkribHomePageEvt() = default;
};
