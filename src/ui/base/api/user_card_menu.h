#pragma once
// The menu of a user's card, the same on every card: what it offers for the own user and
// for another, blocking or unblocking the user, and the pages, windows and chats it opens.

#include <string_view>

#include "net/api/cs_callback_sink.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/window.h"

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

/// Shows the card's menu for `uin` at (x, y) on the screen, over `owner`; the chosen entry
/// reaches `sink` as a menu command carrying its name. `add_list_report` is reported when
/// the user is put in a list from there.
void ShowUserCardMenu(DWORD uin, const char16_t* add_list_report, ILWControlEventListener* sink, ILWWindow* owner,
                      LONG x, LONG y);
