#pragma once
// What the host's main panel counts for the microblog's buttons (new messages,
// mentions, fans ...) and its timing values, by kind. The host raises and clears
// the counts as its events come. UI thread.

#include "platform/com/unknown.h"

/// Kinds of counts.
enum MainPanelCount : DWORD {
  kCountMySent = 2,
  kCountHomeNew = 5,
  kCountAtMeNew = 6,
  kCountPrivateUnread = 7,
  kCountNewFans = 8,
  kCountAtMeNotEmpty = 14,
  kCountSystemNotice = 18,
  kCountAtMeExtra = 1001,
};

/// Kinds of values.
enum MainPanelValue : DWORD {
  kValueRefreshInterval = 2,  // the shortest time between two refreshes of a page, in milliseconds
};

struct IHostMainPanelService : IUnknown {
  static constexpr GUID kIid = "31A4AD4E-C593-4EB5-9711-9B29F171BF60"_guid;

  /// 0 for a kind nothing was counted for.
  virtual HRESULT GetCount(DWORD kind, DWORD* out) = 0;
  /// E_FAIL with *out untouched for a kind without a value.
  virtual HRESULT GetValue(DWORD kind, DWORD* out) = 0;
  /// The host's side.
  virtual HRESULT SetCount(DWORD kind, DWORD count) = 0;
  virtual HRESULT SetValue(DWORD kind, DWORD value) = 0;

 protected:
  ~IHostMainPanelService() = default;
};
