#include "zimo/services/host_pushes.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/services/control_bits.h"
#include "platform/services/cs_frame.h"
#include "platform/services/server_config_service.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"
#include "zimo/services/cs_link.h"
#include "zimo/services/relation_push.h"
#include "zimo/services/remind_push.h"
#include "zimo/services/unread_counts.h"
#include "zimo/services/web_page_push.h"
#include "zimo/services/yellow_bar_push.h"

namespace zimo {
namespace {

// Reads big-endian numbers from the front of a body.
class BodyReader {
 public:
  explicit BodyReader(const std::vector<std::uint8_t>& body) : body_(body) {}
  bool Read(std::size_t width, std::uint32_t* out) {
    if (body_.size() - at_ < width) return false;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v = (v << 8) | body_[at_++];
    *out = v;
    return true;
  }
  const std::uint8_t* rest() const { return body_.data() + at_; }
  std::size_t left() const { return body_.size() - at_; }

 private:
  const std::vector<std::uint8_t>& body_;
  std::size_t at_ = 0;
};

template <class I>
ComPtr<I> ServiceOf(CHostCore* core) {
  ComPtr<I> service;
  core->QueryService(I::kIid, service.PutVoid());
  return service;
}

void OnServerConfig(CHostCore* core, const cs::Frame& push) {
  BodyReader in(push.body);
  std::uint32_t category = 0, id = 0;
  ComPtr<IHostServerConfigService> files = ServiceOf<IHostServerConfigService>(core);
  if (!in.Read(4, &category) || !in.Read(4, &id)) {
    HostLog("push", "a configuration push without its file id is dropped");
    return;
  }
  if (files) files->ReplaceContent(category, id, in.rest(), static_cast<DWORD>(in.left()));
}

void OnControlBits(CHostCore* core, const cs::Frame& push) {
  BodyReader in(push.body);
  std::uint32_t count = 0;
  std::vector<std::pair<std::uint32_t, bool>> changes;
  bool ok = in.Read(2, &count) && in.left() == count * 3u;
  for (std::uint32_t i = 0; ok && i < count; ++i) {
    std::uint32_t bit = 0, on = 0;
    ok = in.Read(2, &bit) && in.Read(1, &on) && on <= 1;
    changes.emplace_back(bit, on != 0);
  }
  if (!ok) {
    HostLog("push", "a control-bit push that does not read is dropped");
    return;
  }
  if (ComPtr<IHostControlBits> bits = ServiceOf<IHostControlBits>(core)) {
    for (auto [bit, on] : changes) bits->SetBit(bit, on ? TRUE : FALSE);
  }
}

}  // namespace

void InstallHostPushes(CsLink& link, CHostCore* core) {
  link.SetPushHandler([core](const cs::Frame& push) {
    if (!core || core->stopping()) return;
    switch (push.command) {
      case kPushServerConfig:
        OnServerConfig(core, push);
        break;
      case kPushControlBits:
        OnControlBits(core, push);
        break;
      case kPushRelations:
        OnRelationPush(core, push);
        break;
      case kPushReminders:
        OnRemindPush(&core->extensions(), push);
        break;
      case kPushYellowBar:
        OnYellowBarPush(&core->extensions(), push);
        break;
      case kPushWebPage:
        OnWebPagePush(&core->extensions(), push);
        break;
      case kPushUnreadCounts:
        OnUnreadCountsPush(ServiceOf<IHostMainPanelService>(core).get(), &core->extensions(), push);
        break;
      default:
        HostLog("push", "nobody takes pushes of command " + std::to_string(push.command));
        break;
    }
  });
}

}  // namespace zimo
