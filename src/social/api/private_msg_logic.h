#pragma once
// Whom the user may mean by a receiver name typed for a private message: his
// fans and the users he has sent private messages to, ordered by where the text
// stands in "@account(nick)". A service of the plug-in; UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

struct IPrivateMsgLogic : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "31E856BE-22F1-439F-A1CD-4DB6B68A0129"_guid;

  /// Records of "strNick" and "strAccountID"; the text is sought with its at sign
  /// and letter case. E_FAIL for no or empty text, or without the fans.
  virtual HRESULT GetRecverList(BSTR text, IMVArray** out) = 0;

 protected:
  ~IPrivateMsgLogic() = default;
};
