#pragma once
// Candidates for the message edits: the accounts that match what was typed after
// an at sign, the receivers of a private message, and the recent contacts. Texts
// are ready for the drop-down. A service of the plug-in; UI thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"

struct ISkribInputLogicMgr : IUnknown {
  static constexpr GUID kIid = "7FF91623-71AC-462B-9BD3-467DCFA3D55D"_guid;

  /// Recent contacts, then followed users, that match `text` (at signs dropped; an
  /// empty text matches everybody), in that order. E_FAIL without the idol list.
  virtual HRESULT GetAtNameList(BSTR text, IMVArray** out) = 0;
  /// Fans and former receivers that match `text`, best match first. E_INVALIDARG
  /// for an empty text; a text of at signs only lists everybody.
  virtual HRESULT GetRecverNameList(BSTR text, IMVArray** out) = 0;
  /// At most `count` recent contacts.
  virtual HRESULT GetRecentContactNameList(IMVArray** out, LONG count) = 0;
  /// At most 50 followed users whom the own messages touched, the most used first (DWORD uins).
  virtual HRESULT GetRecentIdolList(IMVArray** out) = 0;
  /// Asks the server for the recent contacts again; always S_OK.
  virtual HRESULT UpdateRecentContacts(IMVData* scene) = 0;

 protected:
  ~ISkribInputLogicMgr() = default;
};
