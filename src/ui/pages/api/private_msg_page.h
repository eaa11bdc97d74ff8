#pragma once
// The private-message page's own interface, which the page manager creates it by.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

struct ISkribPrivateMsgPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "76EA0D65-8F50-4F38-BC0F-2671602CF0FD"_guid;

  /// The page was opened again to show new messages: unless the receive box is being
  /// fetched, it starts that box again when the host counts unread private messages.
  virtual HRESULT OnNewPrivateMsg() = 0;

 protected:
  ~ISkribPrivateMsgPageCtrl() = default;
};

/// In the record of an opening of the page: it is opened to show new messages.
inline constexpr Key<bool> kPrivateMsgRefresh{u"bRefresh"};

inline constexpr CLSID CLSID_PrivateMsgPageCtrl = "870341B1-0758-46B6-B6FE-30BE923E5178"_guid;
