#pragma once
// What the host's chat windows offer the plug-in beside the chats themselves: the
// selected text of a window's areas (IChatFrameSelection) and the signature
// synchronisation that a window's toggle shows (IHostSyncSigService). The windows
// (zimo/windows/chat_window.h) list themselves here while they are open.

#include <functional>
#include <map>
#include <string>

#include "platform/com/object.h"
#include "platform/services/chat_frame_ext.h"
#include "zimo/core/host_core.h"

namespace zimo {

class CChatFrames final : public com::Object<IChatFrameSelection> {
 public:
  using SelText = std::function<std::u16string(DWORD area)>;
  /// A window's id; its selection is read through `sel_text` until Remove.
  DWORD Add(SelText sel_text);
  void Remove(DWORD frame_id);

  HRESULT GetSelText(DWORD frame_id, INT frame_type, DWORD area, BSTR* out) override;

 private:
  std::map<DWORD, SelText> frames_;
  DWORD next_id_ = 1;
};

/// Registers both services; the windows find the registry with FindChatFrames.
void InstallChatFrames(CHostCore& core);
/// The registry of `core`, or null.
CChatFrames* FindChatFrames(IMVCore* core);

}  // namespace zimo
