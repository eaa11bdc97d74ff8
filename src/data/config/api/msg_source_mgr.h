#pragma once
// The texts and kinds of message sources by their main and minor ids, from file 6;
// follows every new version. Id 0 is never a source. UI thread only.

#include "platform/com/bstr.h"
#include "platform/services/skrib_service.h"

struct ISkribMsgSourceMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "B82BC7DA-2625-4CDA-8B1D-ED890CC802CE"_guid;

  /// E_FAIL for id 0 or an unknown id.
  virtual HRESULT QueryMainSourceText(DWORD id, BSTR* text) = 0;
  virtual HRESULT QueryMinSourceText(DWORD id, BSTR* text) = 0;
  /// *type is 0 unless found; E_FAIL for id 0 or an unknown id.
  virtual HRESULT QueryMainSourceType(DWORD id, DWORD* type) = 0;
  virtual HRESULT QueryMinSourceType(DWORD id, DWORD* type) = 0;

 protected:
  ~ISkribMsgSourceMgr() = default;
};

/// The manager with a reference; FALSE (and *out untouched) without it.
BOOL GetMsgSourceMgr(ISkribMsgSourceMgr** out);
