#include "platform/services/chat_frame_ext.h"

#include "platform/com/object.h"
#include "platform/services/extension_point.h"
#include "platform/services/host_link.h"
#include "platform/services/mv_core.h"

namespace ChatFrameExtMatch {

namespace {

class CEventMatch final : public com::Object<IHostExtensionMatch> {
 public:
  explicit CEventMatch(DWORD event) : event_(event) {}
  BOOL Accepts(REFGUID filter, DWORD flags) override { return filter == kFrameFilter && flags == event_; }

 private:
  DWORD event_;
};

}  // namespace

ComPtr<IHostExtensionMatch> CreateMatch(DWORD event) {
  return ComPtr<IHostExtensionMatch>(com::Make<CEventMatch>(event).get());
}

}  // namespace ChatFrameExtMatch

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
