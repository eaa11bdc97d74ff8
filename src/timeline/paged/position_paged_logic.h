#pragma once
// The lists that the server pages by a position of its own: each reply hands back
// where the next page starts and says when no more follow.

#include "timeline/paged/paged_msg_logic.h"

namespace paged {

class CPositionPagedLogic : public CPagedMsgLogic {
 protected:
  using CPagedMsgLogic::CPagedMsgLogic;

  /// Sends the request of the page at `position`; S_FALSE when it went out.
  virtual HRESULT RequestIdsAt(DWORD position, IMVCallbackKey* key) = 0;

 private:
  HRESULT RequestIds(IMVCallbackKey* key) final { return RequestIdsAt(last_pos_, key); }
  TweetNodePtr ReadIdPage(IMVData* reply) final;

  DWORD last_pos_ = 0;
};

}  // namespace paged
