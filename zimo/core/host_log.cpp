#include "zimo/core/host_log.h"

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_log.h"

namespace zimo {
namespace {

constexpr int kHostLogLevel = 2;

}  // namespace

void HostLog(std::string_view tag, std::string_view message) {
  std::u16string wide_tag = u"Zimo|" + Util::Convert::Utf8ToWS(tag);
  std::u16string text = Util::Convert::Utf8ToWS(message);
  // The message is data, never a format.
  Util::Log::Write(kHostLogLevel, wide_tag.c_str(), u"%s", text.c_str());
}

}  // namespace zimo
