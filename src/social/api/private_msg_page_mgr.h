#pragma once
// The private-message page's two boxes, received and sent: pages of at most 30
// messages, oldest id first. A page comes through the callback key as
// (-2, 0, page), inside the call when every message is at hand, else later. A box
// that could not be had comes later as (-3 refused or -5 no answer, 0, record)
// whose record holds only kRecvMsgList.
// Services of the plug-in; UI thread only.

#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace PrivateMsgPageKey {
/// The page's message records, as the message store holds them, by ascending id.
inline constexpr Key<ComPtr<IMVArray>> kMsgList{u"arrMsgList"};
/// The server has no further messages in the box.
inline constexpr Key<BOOL> kOver{u"bOver"};
/// TRUE on every answer of the received box.
inline constexpr Key<BOOL> kRecvMsgList{u"bRecvMsgList"};
/// Received box, pages that came later: TRUE on the messages counted as unread.
inline constexpr Key<BOOL> kNew{u"bNew"};
}  // namespace PrivateMsgPageKey

/// The messages per page.
inline constexpr DWORD kPrivateMsgsPerPage = 30;

// Both boxes: LoadMsgList starts the box anew at its newest page; LoadMoreMsgList
// goes on with the next one. S_OK: answered or will be; the received box says
// S_FALSE when the page comes later. E_FAIL: no answer will come (a page is still
// being made, nothing more to show, or nothing could be asked).

struct ISendPrivateMsgLogicMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "1C389110-1552-4EA0-ADE5-5B89FBC74840"_guid;

  virtual HRESULT LoadMsgList(IMVCallbackKey* callback) = 0;
  virtual HRESULT LoadMoreMsgList(IMVCallbackKey* callback) = 0;

 protected:
  ~ISendPrivateMsgLogicMgr() = default;
};

struct IRecvPrivateMsgLogicMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "18DE63E5-85AC-4208-A571-40848F5CEB15"_guid;

  virtual HRESULT LoadMsgList(IMVCallbackKey* callback) = 0;
  virtual HRESULT LoadMoreMsgList(IMVCallbackKey* callback) = 0;

 protected:
  ~IRecvPrivateMsgLogicMgr() = default;
};
