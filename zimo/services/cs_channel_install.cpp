/*
 * Reads a server address into link options and registers one command channel with a host core. The
 * service's start and exit callbacks and the big-data class maker each hold a reference to that
 * channel, so they all work over its one link.
 */
#include "zimo/services/cs_channel_install.h"

#include <charconv>

namespace zimo {

bool ParseServerAddress(std::string_view text, CsLinkOptions* options) {
  // The last colon splits the text: "::1:80" gives host "::1" and port 80.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view port_text = text.substr(colon + 1);
  unsigned port = 0;
  auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  // The digits must fill the rest: "80x" stops early, an empty port is an error, and 70000 parses
  // but exceeds 0xFFFF.
  if (ec != std::errc() || end != port_text.data() + port_text.size() || port == 0 || port > 0xFFFF) return false;
  options->host = std::string(text.substr(0, colon));
  options->port = static_cast<std::uint16_t>(port);
  return true;
}

ComPtr<CCsCmdChannel> InstallCsChannel(CHostCore& core, CsLinkOptions options) {
  ComPtr<CCsCmdChannel> channel = com::Make<CCsCmdChannel>(std::move(options));
  core.AddHostService(
      ICsCmdService::kIid,
      [channel] {
        channel->OnInit();
        return ComPtr<IUnknown>(static_cast<ICsCmdService*>(channel.get()));
      },
      [channel] { channel->OnExit(); }, ExitOrder::kLast);
  core.AddHostClass(CLSID_BigDataCmd, [channel](REFIID iid, void** out) {
    ComPtr<IBigDataCmd> object;
    if (HRESULT hr = channel->CreateBigDataCmd(object.Put()); FAILED(hr)) return hr;
    return object->QueryInterface(iid, out);
  });
  return channel;
}

}  // namespace zimo
