#pragma once
// The page manager of the microblog tab: every page by its type and key, one of
// them shown at a time. Reached through the service look-up. UI thread only.

#include "core/api/page_type.h"
#include "platform/services/skrib_service.h"

struct IMVData;
struct ILWElement;

/// Which page: its type and its key (0 for pages that exist once).
struct SkribPageKey {
  ESKPAGE_TYPE type{};
  UINT64 key = 0;

  friend bool operator==(const SkribPageKey&, const SkribPageKey&) = default;
  /// By type, then by the whole key, both unsigned.
  friend bool operator<(const SkribPageKey& a, const SkribPageKey& b) {
    return a.type != b.type ? static_cast<LONG>(a.type) < static_cast<LONG>(b.type) : a.key < b.key;
  }
};

struct ISkribPageMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "DB9B21FC-85EE-4591-A88D-6B980992B88C"_guid;

  /// Makes the page under `parent` unless it exists (S_OK then, nothing else
  /// changes); E_FAIL when no page of the type can be made. Does not show it.
  virtual HRESULT AddPage(ESKPAGE_TYPE type, UINT64 key, ILWElement* parent, IMVData* init) = 0;
  /// Closes the page; home and @me stay (S_OK). E_FAIL when absent.
  virtual HRESULT DestroyPage(ESKPAGE_TYPE type, UINT64 key) = 0;
  /// Shows the page and hides the others; it becomes the current page.
  virtual HRESULT ShowPage(ESKPAGE_TYPE type, UINT64 key) = 0;
  /// The page object with a reference; E_FAIL (and null) when absent.
  virtual HRESULT GetPage(ESKPAGE_TYPE type, UINT64 key, IUnknown** out) = 0;
  /// The current page's key, (home, 0) before any page was shown.
  virtual HRESULT GetCurPageKey(SkribPageKey* out) = 0;
  virtual HRESULT GetCurPage(IUnknown** out) = 0;
  /// Hands new data to an existing page; `current` is TRUE when it is the current one.
  virtual HRESULT UpdatePage(ESKPAGE_TYPE type, UINT64 key, IMVData* init, BOOL add, BOOL current) = 0;

 protected:
  ~ISkribPageMgr() = default;
};
