#pragma once
// The hot-message lists of the square: one paging logic per list type, each page of
// ids ranked by hot value, the bodies 15 at a time. A page creates the object for
// itself by class id. Callbacks are ISkribReplyCallback objects answered with -2
// and {"arrMsgList"}. UI thread only.

#include "platform/corekit/mv_data.h"

struct ISkribHotMsgLogic : IUnknown {
  static constexpr GUID kIid = "EBBC2FBA-F91A-4C77-A9CC-E023185B1790"_guid;

  /// The next messages of the list; `reset` starts the list again from its top.
  /// S_FALSE: the answer comes through `callback`; S_OK or E_FAIL: `*msgs` holds it.
  virtual HRESULT GetHotMsg(WORD type, BOOL reset, IMVArray** msgs, IUnknown* callback) = 0;
  /// Forgets the list; a running cycle is dropped unanswered.
  virtual HRESULT RemoveHotMsgLogic(WORD type) = 0;
  /// The hot value the list last gave the message; E_FAIL when it gave none.
  virtual HRESULT GetHotValue(WORD type, UINT64 tweet_id, DWORD* hot) = 0;

 protected:
  ~ISkribHotMsgLogic() = default;
};

inline constexpr CLSID kHotMsgLogicClsid = "0E0F8119-04FF-4EBC-9223-9F30FDF2C52B"_guid;
