#pragma once
// Which key sends a message from the publishing windows and the home page's input:
// the host's option 17, shared by all of them and kept across runs.

#include "platform/com/unknown.h"

namespace publish {

inline constexpr DWORD kSendByCtrlEnter = 0;
inline constexpr DWORD kSendByEnter = 1;

/// kSendByCtrlEnter when the option cannot be read.
DWORD ReadSendMode();
void WriteSendMode(DWORD mode);

}  // namespace publish

/// Told of a new send mode, so that every open input follows it at once.
struct ISkribSendModeEvt : IUnknown {
  static constexpr GUID kIid = "428B858C-1C36-438B-9162-93CF0689FE72"_guid;

  virtual HRESULT OnSendModeModify(DWORD mode) = 0;

 protected:
  ~ISkribSendModeEvt() = default;
};
