#pragma once
// A call from one web page's script to the script of every other web page of the
// client. Fired synchronously to every listener, the sender's own included.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct ISkribWebkitCallEvt : IUnknown {
  static constexpr GUID kIid = "C9F8E67F-C115-4B61-BC2C-886235D3277D"_guid;

  /// `text`: what the sending page passed, as it passed it (JSON as a rule).
  virtual HRESULT OnCrossWebkitCall(BSTR text) = 0;

 protected:
  ~ISkribWebkitCallEvt() = default;
};
