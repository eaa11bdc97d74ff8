#pragma once
// The frame of paged list views: it hosts pages and shows one at a time in a
// scroll view, with a frame-level loading phase (and its retry), the page states,
// a more area at the end and a pager. The frame decides nothing about data: a
// loader prepares what the frame needs, pages report their own state, paging and
// more ability, and the frame turns clicks into calls on the current page.

#include "platform/com/bstr.h"
#include "platform/lw/api/control.h"
#include "platform/lw/api/panel.h"

struct IMVCallbackKey;
struct IMVData;
struct ISKFrame;
struct ISKFramePage;
struct IAccountDataLogic;
struct IAccountItemContainer;
struct IMVArray;

/// What the frame shows (GetFrameState).
enum SKFrameState : DWORD {
  kFrameNotLoaded = 0,
  kFrameLoading = 1,
  kFrameLoadFailed = 2,
  kFrameLoaded = 3,  // no page, or the page reports no state
  kFramePageLoading = 4,
  kFramePageError = 5,
  kFramePageEmpty = 6,
  kFramePageDefined = 7,
  kFramePageContent = 8,
};

/// What a page reports (ISKFramePage::GetState).
enum SKPageState : DWORD {
  kPageNone = 0,
  kPageLoading = 1,
  kPageLoadingWithRows = 2,
  kPageError = 3,
  kPageEmpty = 4,
  kPageDefined = 5,
  kPageContent = 6,
};

/// Prepares what the frame needs before its pages show. Set by the frame's owner.
struct ISKFrameLoader : IUnknown {
  static constexpr GUID kIid = "5C3E2B7A-9D41-4F86-A0C3-7E15B2D9F468"_guid;
  /// Starts the load; later `callback` gets -2 for success, anything else for a
  /// failure. A failed result means the load could not start.
  virtual HRESULT StartLoad(IMVCallbackKey* callback) = 0;
  /// The text shown after a failure.
  virtual HRESULT GetErrorText(BSTR* out) = 0;

 protected:
  ~ISKFrameLoader() = default;
};

/// What pages call on the frame when they change; a page that is not the
/// current one is refused with E_FAIL.
struct ISKFramePageNotify : IUnknown {
  static constexpr GUID kIid = "A7D04E19-3B6C-4C52-8F2E-61C9B05D7A13"_guid;
  virtual HRESULT OnPageStateChanged(ISKFramePage* page) = 0;
  virtual HRESULT OnPageMoreChanged(ISKFramePage* page) = 0;

 protected:
  ~ISKFramePageNotify() = default;
};

/// A page hosted in the frame.
struct ISKFramePage : IUnknown {
  static constexpr GUID kIid = "E2C991EF-5EE8-4047-AF21-C19D5D0B49D9"_guid;
  /// The page keeps the frame to reach its notify sink and item container.
  virtual HRESULT Attach(ISKFrame* frame) = 0;
  virtual HRESULT Detach() = 0;
  /// Shows or hides the page's rows in the item container.
  virtual HRESULT Show(BOOL show) = 0;
  virtual HRESULT GetState(DWORD* out) = 0;
  virtual HRESULT GetErrorText(BSTR* out) = 0;
  virtual HRESULT GetEmptyText(BSTR* out) = 0;
  virtual HRESULT Reserved() = 0;
  /// Stores the state and tells the frame's notify sink.
  virtual HRESULT SetState(DWORD state) = 0;
  /// The flag's meaning is the page's: TRUE from the frame's Refresh, FALSE from its retry link.
  virtual HRESULT Reload(BOOL flag) = 0;
  virtual HRESULT OnActivate() = 0;

  // What the owner of a page of accounts gives it and asks of it; a page of another
  // kind answers E_NOTIMPL.
  /// The logic that makes sure the host holds a batch's accounts, and the rows' container.
  virtual HRESULT SetDataLogic(IAccountDataLogic* logic) = 0;
  virtual HRESULT SetContainer(IAccountItemContainer* container) = 0;
  /// With a reference; E_FAIL when none was given.
  virtual HRESULT GetDataLogic(IAccountDataLogic** out) = 0;
  virtual HRESULT GetContainer(IAccountItemContainer** out) = 0;
  /// The page's own members (DWORD uins), which its owner may change, with a reference; E_NOTIMPL for a page that
  /// shows what it finds.
  virtual HRESULT GetMemberArray(IMVArray** out) = 0;
  /// A batch was shown (`shown`) or not; a page that shows its members goes on with the next one.
  virtual HRESULT ShowNext(BOOL shown, IMVArray* batch) = 0;

 protected:
  ~ISKFramePage() = default;
};

struct SKPagerInfo {
  DWORD show = 0;
  DWORD reduced = 0;  // previous and next only
  DWORD count = 0;
  DWORD current = 0;  // zero-based
};

/// A page that pages (optional): without it the pager stays hidden.
struct ISKFramePager : IUnknown {
  static constexpr GUID kIid = "B8B9E055-A06C-4866-B8C9-F4EC1FCF9376"_guid;
  virtual HRESULT GoToPage(DWORD index) = 0;
  virtual HRESULT FirstPage() = 0;
  virtual HRESULT PrevPage() = 0;
  virtual HRESULT NextPage() = 0;
  virtual HRESULT LastPage() = 0;
  virtual HRESULT GetPagerInfo(SKPagerInfo* out) = 0;

 protected:
  ~ISKFramePager() = default;
};

struct SKMoreInfo {
  DWORD show = 0;
  DWORD as_link = 0;
  std::u16string tips;
};

/// A page with a more area at the end of its list (optional).
struct ISKFrameMore : IUnknown {
  static constexpr GUID kIid = "702AA3B0-B384-4595-8617-8448A1238D09"_guid;
  virtual HRESULT OnScrollToEnd() = 0;
  virtual HRESULT OnMoreClick() = 0;
  virtual HRESULT GetMoreInfo(SKMoreInfo* out) = 0;

 protected:
  ~ISKFrameMore() = default;
};

struct ISKFrame : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "13B765ED-F154-4854-B0EC-BEECCCE587D9"_guid;

  /// Replaces any earlier loader.
  virtual HRESULT SetFrameLoader(ISKFrameLoader* loader) = 0;
  /// Before or after a failed load: runs the loader; while it runs: nothing; else
  /// reloads the current page with TRUE.
  virtual HRESULT Refresh() = 0;
  /// Replaces a page of the same key; E_FAIL for a null page.
  virtual HRESULT AddPage(int key, ISKFramePage* page) = 0;
  /// The page to show once the loader has succeeded; switches nothing by itself.
  virtual HRESULT SetCurrentPageKey(int key) = 0;
  /// E_FAIL when no page has the key.
  virtual HRESULT SwitchPage(int key, DWORD reserved) = 0;
  virtual HRESULT GetCurrentPage(ISKFramePage** out) = 0;
  virtual HRESULT GetPage(int key, ISKFramePage** out) = 0;
  virtual HRESULT GetFrameState(DWORD* out) = 0;
  /// The frame's copy of its creation record.
  virtual HRESULT GetInitData(IMVData** out) = 0;
  virtual HRESULT GetPageNotifySink(ISKFramePageNotify** out) = 0;
  /// The header area and the rows' container; a null out pointer is ignored.
  virtual HRESULT GetHeadPanel(ILWPanel** out) = 0;
  virtual HRESULT GetItemContainer(ILWPanel** out) = 0;

 protected:
  ~ISKFrame() = default;
};

inline constexpr CLSID CLSID_SKFrame = "E796B68A-19AB-444E-8C51-A0A6EB034BC3"_guid;
/// Raised (without a record) whenever the frame state may have changed.
inline constexpr DWORD kSKFrameStateEvent = 0x10001;
