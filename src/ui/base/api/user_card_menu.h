#pragma once
// What a user's card does with the entries of its menu that are the same on every
// card: block or unblock the user, and open a page, a window or a chat for him.

#include <string_view>

#include "net/api/cs_callback_sink.h"
#include "platform/corekit/mv_data.h"

/// The card's block request: one at a time, cancelled when the card goes.
class CUserCardBlocker {
 public:
  CUserCardBlocker();
  ~CUserCardBlocker() { Cancel(); }
  CUserCardBlocker(const CUserCardBlocker&) = delete;
  CUserCardBlocker& operator=(const CUserCardBlocker&) = delete;

  /// Blocks `uin`, or unblocks a user blocked already.
  void Toggle(DWORD uin);
  /// Drops a block request still under way.
  void Cancel();

 private:
  HRESULT OnResult(LONG, UINT_PTR, IMVData*);

  DWORD cookie_ = 0;
  CCallbackSinkHolder<CallbackKeySink<CUserCardBlocker>> sink_{this};

  friend class CallbackKeySink<CUserCardBlocker>;
};

/// Opens what the entry `name` opens for `uin` (the empty reply, the user's page, a
/// private message, his head, his information, a buddy request, a chat); false when
/// `name` is none of those.
bool OpenFromUserCardMenu(std::u16string_view name, DWORD uin);
