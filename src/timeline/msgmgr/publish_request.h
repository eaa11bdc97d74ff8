#pragma once
// The fields of a publish request that a message record does not carry itself:
// set first, then the message is copied over them. Whole and fragmented publishes
// send the same fields.

#include <string>

#include "net/api/request_keys.h"
#include "platform/corekit/mv_data.h"
#include "timeline/api/msg_record_keys.h"

namespace msgmgr {

// Fields of the manager's requests.
inline constexpr Key<DWORD> kReserved{u"dwReserved"};
inline constexpr Key<MVBuffer> kExt{u"bufExt"};
inline constexpr Key<DWORD> kSeq{u"dwSeq"};

inline constexpr std::size_t kPublishReserve12Bytes = 12;
inline constexpr DWORD kPublishFromClient = 1;

inline void SetPublishDefaults(IMVData* request) {
  request->Set(kReserved, DWORD{0});
  request->Set(kExt, MVBuffer{});
  request->Set(kSeq, DWORD{0});
  request->Set(MsgRecKey::kFrom, kFromClient);
  request->Set(MsgRecKey::kAccessLevel, BYTE{0});
  request->Set(MsgRecKey::kPubFrom, kPublishFromClient);
  request->Set(MsgRecKey::kReserve12, MVBuffer(kPublishReserve12Bytes, 0));
  request->Set(MsgRecKey::kSourceText, std::u16string());
}

}  // namespace msgmgr
