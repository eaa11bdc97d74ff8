#pragma once
// The places of a buddy's newest-message record: each place's list and click time,
// and the first entry of a list.

#include "host/api/buddy_skrib_info_mgr.h"
#include "platform/corekit/mv_data.h"

namespace newest {

/// The server's switch for the microblog in the host's places.
inline constexpr DWORD kCtrlBitBuddySkrib = 120;
/// Display flags: the buddy's messages are offered only with these bits clear.
inline constexpr BYTE kReplyFlagMask = 0x07;

struct NewestEntry {
  UINT64 id = 0;
  DWORD time = 0;
};

/// The place's list; null for a number that is no place.
const Key<ComPtr<IMVArray>>* ListKey(DWORD place);
/// The place's click-time field; null for a number that is no place.
const Key<DWORD>* ClickTimeKey(DWORD place);
/// The first (newest) entry of the place's list; false without list or entry. An id
/// of 0 still reads.
bool ReadNewest(IMVDataRead* record, DWORD place, NewestEntry* out);

}  // namespace newest
