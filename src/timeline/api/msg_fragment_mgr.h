#pragma once
// Publishes a message too long for one request: the encoded message goes in
// slices of at most 700 bytes, at the offsets the server asks for. The caller's
// key is answered once, as for a short publish. A plug-in service; UI thread only.

#include "core/api/core.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace MsgFragment {

inline constexpr WORD kFirstSub = 0x13f;
inline constexpr WORD kNextSub = 0x13d;
inline constexpr std::size_t kSliceBytes = 700;

inline constexpr Key<DWORD> kSeqId{u"dwSeqId"};
/// Where the server wants the next slice.
inline constexpr Key<WORD> kNextOffset{u"wNextOffset"};
/// Not 0 in the reply that ends the transfer.
inline constexpr Key<WORD> kBufferLen{u"wBufferLen"};

}  // namespace MsgFragment

struct ISkribMsgFragmentMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "1AE349E4-944A-4E55-A4FE-22259749F5DD"_guid;

  /// S_OK once the first slice is on its way; the key then gets -2 (published, or
  /// the server asks for verification), -3 or -5 (refused or timed out).
  virtual HRESULT SendMsg(IMVData* msg, IMVCallbackKey* key) = 0;

 protected:
  ~ISkribMsgFragmentMgr() = default;
};

inline BOOL GetMsgFragmentMgr(ISkribMsgFragmentMgr** out) {
  return out ? QueryServiceByIid(ISkribMsgFragmentMgr::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
