#pragma once
// The host's command channel to the servers. Host service; UI thread only.

#include "platform/corekit/codec/cmd_codec.h"
#include "platform/services/cs_cmd_callback.h"

/// Request key: the command number (WORD) that the channel puts in the frame.
inline constexpr Key<WORD> kCsCmdNo{u"wCsCmdNo:"};

struct ICsCmdService : IUnknown {
  static constexpr GUID kIid = "1711D8B8-C363-48B9-9F66-C34047861954"_guid;

  /// Codes `request` with `codec` and sends it. 0 or more: sent, and `callback`
  /// gets exactly one call later, never inside this one, with `request` itself.
  /// Below 0: not sent (no command number, a codec failure, the channel closed),
  /// and no call comes. The channel takes its own references.
  virtual HRESULT SendCmd(IMVData* request, ICmdCodec* codec, ICsCmdCallback* callback) = 0;
  /// Abandons every pending request of `callback`: it hears nothing more of them.
  /// S_FALSE when none was pending.
  virtual HRESULT CancelCmd(ICsCmdCallback* callback) = 0;

 protected:
  ~ICsCmdService() = default;
};
