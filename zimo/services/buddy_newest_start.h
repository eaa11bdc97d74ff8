#pragma once
// The host starts the plug-in's buddies' newest-message manager with the plug-in, so
// that its shut-down saves the message store, and has it refresh the buddies' newest
// messages at start and then once a minute: first the buddies it does not hold yet,
// then those it holds.

#include <memory>

#include "platform/services/mv_core.h"
#include "platform/taskline/callback_sink.h"

namespace zimo {

class BuddyNewestRefresh {
 public:
  /// Starts the manager; with `refresh` refreshes once now and then every minute. False
  /// (and nothing more) when the plug-in has no manager.
  bool Start(IMVCore& core, bool refresh);
  void Stop();

 private:
  void Refresh();

  ComPtr<IMVCore> core_;
  MVTimer::CallbackSink timer_{[this](DWORD) { Refresh(); }};
};

}  // namespace zimo
