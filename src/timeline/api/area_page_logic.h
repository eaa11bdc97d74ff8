#pragma once
// The area pages: the newest messages published from a country, province and city,
// page after page as the server positions them, 15 at a time, one list per place.
// A page creates the object by the interface id. Callbacks are ISkribReplyCallback
// objects answered with -2 and {"arrMsgList", "strCountry", "strProvince", "strCity"}.
// UI thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"

struct ISkribAreaPageLogic : IUnknown {
  static constexpr GUID kIid = "34F3C3FE-B15D-461D-85EF-A0A296881F3D"_guid;

  /// The next messages of the place; `restart` drops its list first. Results as for
  /// the other paged pages.
  virtual HRESULT UpdateMsg(BSTR country, BSTR province, BSTR city, BOOL restart, IMVArray** msgs,
                            IUnknown* callback) = 0;
  virtual HRESULT RemoveLogic(BSTR country, BSTR province, BSTR city) = 0;

 protected:
  ~ISkribAreaPageLogic() = default;
};

inline constexpr CLSID kAreaPageLogicClsid = "66DA1A0C-26EF-42C5-9286-B6E9C4B1CE18"_guid;
