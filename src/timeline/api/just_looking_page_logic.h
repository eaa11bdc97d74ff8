#pragma once
// The just-looking page: the newest public messages, page after page as the server
// positions them, 15 at a time. A page creates the object by the interface id.
// Callbacks are ISkribReplyCallback objects answered with -2 and {"arrMsgList"}.
// UI thread only.

#include "platform/corekit/mv_data.h"

struct ISkribJustLookingPageLogic : IUnknown {
  static constexpr GUID kIid = "63B51A8D-156E-451D-800B-A62C5355D0F4"_guid;

  /// S_FALSE: the answer comes through `callback`; S_OK: `*msgs` holds it (empty once
  /// the server has no more); E_FAIL while a cycle runs or when no request could go out.
  virtual HRESULT UpdateMsg(IMVArray** msgs, IUnknown* callback) = 0;
  /// Starts the list again from the newest; a running cycle is dropped unanswered.
  virtual HRESULT RemoveLogic() = 0;

 protected:
  ~ISkribJustLookingPageLogic() = default;
};

inline constexpr CLSID kJustLookingPageLogicClsid = "872F13BB-5256-44D6-8733-86BC60D166EB"_guid;
