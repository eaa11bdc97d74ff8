#pragma once
// The host's keys of the signed-in session, by name, for requests and web calls
// that must show them. Host service; UI thread only.

#include <string>
#include <string_view>

#include "platform/com/unknown.h"
#include "platform/corekit/export.h"
#include "platform/corekit/mv_data.h"

/// The web-login key, narrow text as bytes.
inline constexpr std::u16string_view kLoginKeyWeb = u"bufAuthgate2SKey";
/// The session's 32-byte signature for value-added services, raw bytes.
inline constexpr std::u16string_view kLoginKeyValueAdded = u"buf32ByteValueAddedSignature";

struct IMVLoginKeyService : IUnknown {
  static constexpr GUID kIid = "3A990F4E-95BC-4F00-AE52-FDD9FBFF303E"_guid;

  /// The bytes of the key `name` into `*out`; E_FAIL with `*out` empty when the
  /// session has no such key.
  virtual HRESULT GetKeyBuffer(std::u16string_view name, MVBuffer* out) = 0;

 protected:
  ~IMVLoginKeyService() = default;
};

namespace Util::Misc {

/// The session's 32-byte value-added signature as the hexadecimal text that web
/// pages and requests carry, read anew on every call; empty without a host or a session.
COREKIT_EXPORT std::u16string Get32ByteValueAddedSign();

}  // namespace Util::Misc
