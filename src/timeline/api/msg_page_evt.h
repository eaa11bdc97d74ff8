#pragma once
// What the message pages hear from the timelines: new messages waiting on the
// server, items to redraw, a jump to the top. Fired to every listener in
// registration order. UI thread.

#include <set>

#include "core/api/page_type.h"
#include "platform/com/unknown.h"

namespace Skrib::MsgPage {

enum ENEWRECVMSG_STATE : DWORD {
  ENEWRECVMSG_UNREAD = 0,
  ENEWRECVMSG_READ = 1,
};

}  // namespace Skrib::MsgPage

struct ISkribMsgPageEvt : IUnknown {
  static constexpr GUID kIid = "4C1F8854-737A-47E9-98AF-3DA63B2F023E"_guid;

  /// The page's new messages are UNREAD (waiting on the server) or READ; `ids` may be empty.
  virtual HRESULT OnNewRecvMsgNotify(ESKPAGE_TYPE page, DWORD state, const std::set<UINT64>* ids) = 0;
  virtual HRESULT OnUpdateMsgItem() = 0;
  virtual HRESULT OnQuickScrollToTop(ESKPAGE_TYPE page) = 0;

 protected:
  ~ISkribMsgPageEvt() = default;
};
