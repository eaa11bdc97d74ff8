#pragma once
// Where the user's network address lies, as location ids, asked of the server
// once in the run and kept. A service of the plug-in; UI thread only.

#include "net/api/reply_callback.h"
#include "platform/services/skrib_service.h"

namespace IpLocationKey {
inline constexpr Key<DWORD> kIp{u"dwIp"};
inline constexpr Key<DWORD> kCountry{u"dwCountryId"};
inline constexpr Key<DWORD> kProvince{u"dwProvinceId"};
inline constexpr Key<DWORD> kCity{u"dwCityId"};
}  // namespace IpLocationKey

struct ISkribIPToCountryMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "EAD33EDC-CFFA-4B30-8ACA-1BAB85A8E78F"_guid;

  /// S_FALSE once answered: read GetIPLocation (also from inside the sink). S_OK
  /// sent, E_PENDING under way; the sink (may be null) hears (result, record) once.
  virtual HRESULT RequestIPLocation(ISkribReplyCallback* sink) = 0;
  /// E_FAIL before the answer; 0, 0, 0 after a failed one.
  virtual HRESULT GetIPLocation(DWORD* country, DWORD* province, DWORD* city) = 0;

 protected:
  ~ISkribIPToCountryMgr() = default;
};
