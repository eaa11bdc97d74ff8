#include "platform/services/chat_frame_ext.h"

#include "platform/services/host_link.h"
#include "platform/services/mv_core.h"

namespace Util::ChatSession {

namespace {

std::u16string SelText(DWORD frame_id, INT frame_type, DWORD area) {
  ComPtr<IMVCore> core = Host::Core();
  ComPtr<IChatFrameSelection> frames;
  if (!core || FAILED(core->QueryService(IChatFrameSelection::kIid, frames.PutVoid())) || !frames) return {};
  CMVBSTR text;
  if (FAILED(frames->GetSelText(frame_id, frame_type, area, &text))) return {};
  return text.Str();
}

}  // namespace

std::u16string GetEditSelTextInChatFrame(DWORD frame_id, INT frame_type) {
  return SelText(frame_id, frame_type, ChatFrameArea::kInput);
}

std::u16string GetShowSelTextInChatFrame(DWORD frame_id, INT frame_type) {
  return SelText(frame_id, frame_type, ChatFrameArea::kMessages);
}

}  // namespace Util::ChatSession
