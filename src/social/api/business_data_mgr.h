#pragma once
// The operations content of a page (a message with a link, colours, an icon and
// a default link) as the server configures it per page type. Each reply goes to
// the data center's operations store, where the pages read it; a page the store
// marks as updated is not asked for again. A service of the plug-in; UI thread only.

#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace BusinessDataKey {
/// The result record: the request as sent and the reply.
inline constexpr Key<ComPtr<IMVData>> kSendData{u"dataSendData"};
inline constexpr Key<ComPtr<IMVData>> kReplyData{u"dataReplayData"};
}  // namespace BusinessDataKey

struct ISkribBusinessDataMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "7194688F-6934-47AD-B33F-A955F10302CA"_guid;

  /// S_FALSE: the store holds the page's content already, read it now (nobody is
  /// called). S_OK: asked; the callback hears (-2, cookie, result record) once the
  /// store holds the reply, -3 on a refusal, or -5 and no record. E_FAIL: not asked.
  virtual HRESULT FetchBusinessData(WORD data_type, IMVCallbackKey* callback, DWORD* cookie) = 0;

 protected:
  ~ISkribBusinessDataMgr() = default;
};
