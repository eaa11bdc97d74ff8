#pragma once
// What the buddies' and the groups' managers share over their sections of the
// host's data store: opening them, the entries of pushed messages, the first entry of "arrMsgIdAndTime", and the
// listing of registered buddies new to a section.

#include "platform/corekit/mv_data.h"
#include "platform/services/user_data_service.h"
#include "timeline/api/uin_time_map.h"

namespace newest {

/// The section ("Skrib", `name`) when it opens and reads; null otherwise.
ComPtr<IUserDataSection> OpenNewestSection(const char16_t* name);
/// A pushed message as an entry {"dwUin", id under `id_key`, "dwTime"}.
ComPtr<IMVData> NewestEntry(DWORD uin, UINT64 id, const Key<UINT64>& id_key, DWORD time);
/// The time of the record's newest entry of "arrMsgIdAndTime"; 0 without one.
DWORD NewestTime(IMVDataRead* record);
/// Every record keyed in the section with `value_of` it.
HRESULT MapRecords(IUserDataSection* section, UinTimeMap* map, DWORD (*value_of)(IMVDataRead*));
/// Records whose newest entry is one of `ids` lose that entry.
void DropDeletedNewest(IUserDataSection* section, IMVArray* ids);
/// The registered buddies, and the own uin, that the section holds no record of;
/// each gets a record {"dwUin", "dwTime": 0} and 0 in `map`. E_FAIL without the
/// host's buddy services or the section.
HRESULT CollectNewUsersOf(IUserDataSection* section, UinTimeMap* map);
/// The section's keys; with `filter` those whose record passes `keep`. E_FAIL when empty.
HRESULT CachedUins(IUserDataSection* section, bool filter, bool (*keep)(IMVDataRead*), IMVArray** out);

}  // namespace newest
