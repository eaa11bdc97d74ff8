#pragma once
// Replacements of the server configuration files. The host tells the listeners of
// IMVServerConfigEvt after it has stored a new version. UI thread only.

#include "platform/com/unknown.h"

struct IMVServerConfigEvt : IUnknown {
  static constexpr GUID kIid = "CB7D5F5B-36C5-4116-AEA2-15EC1B4C70DF"_guid;

  /// File `id` of `category` changed; `flag` says how (kServerConfigReplaced).
  virtual HRESULT OnConfigUpdate(WORD category, DWORD id, DWORD flag) = 0;
  /// Not called by this host; listeners answer S_OK.
  virtual HRESULT OnReserved1() = 0;
  virtual HRESULT OnReserved2() = 0;

 protected:
  ~IMVServerConfigEvt() = default;
};
