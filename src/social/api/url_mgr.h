#pragma once
// Short forms of long URLs, asked of the server; callers asking for a URL under
// way share its request. A service of the plug-in; UI thread only.

#include <string>

#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace UrlKey {
/// The short URL's suffix, after the short host.
inline constexpr Key<std::u16string> kShortUrlSuffix{u"strShortUrlSuffix"};
inline constexpr Key<std::u16string> kReserve{u"strReserve"};
}  // namespace UrlKey

struct ISkribUrlMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "E38425F0-7612-46A2-9F71-DD034D397CCB"_guid;

  /// The callback hears (result, the URL's text, reply) once. S_OK sent; S_FALSE
  /// joined the request under way for `url`; E_INVALIDARG for an empty URL.
  virtual HRESULT GetShortUrl(const std::u16string& url, IMVCallbackKey* callback) = 0;

 protected:
  ~ISkribUrlMgr() = default;
};
