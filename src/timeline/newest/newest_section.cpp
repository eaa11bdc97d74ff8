/*
 * Keeps the newest message of each user in a section of the user data store, one record per uin. A
 * record holds a list of id and time entries, and the entry at index 0 is the one read as the
 * newest. The functions share no state of their own: callers open a section once and pass it to
 * the others, which read it into maps, drop deleted messages or add users not held yet.
 */
#include "timeline/newest/newest_section.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/users/api/user_api.h"
#include "platform/com/bstr.h"
#include "platform/services/buddy_groups.h"
#include "platform/services/contact.h"
#include "timeline/api/buddy_newest_evt.h"

namespace newest {

ComPtr<IUserDataSection> OpenNewestSection(const char16_t* name) {
  ComPtr<IUserDataService> store = Util::Core::GetService<IUserDataService>();
  ComPtr<IUserDataSection> section;
  CMVBSTR owner(u"Skrib"), section_name(name);
  if (!store || FAILED(store->OpenSection(owner.get(), section_name.get(), section.Put())) || !section) return nullptr;
  // Read only as a test: a section whose records cannot be fetched is treated as not opened.
  ComPtr<IMVArray> records;
  if (FAILED(section->GetRecords(records.Put())) || !records) return nullptr;
  return section;
}

// The caller picks the key for the id, so one function serves entries that store it under
// different names.
ComPtr<IMVData> NewestEntry(DWORD uin, UINT64 id, const Key<UINT64>& id_key, DWORD time) {
  ComPtr<IMVData> entry = Util::Data::CreateMVData();
  entry->Set(NewestKey::kUin, uin);
  entry->Set(id_key, id);
  entry->Set(NewestKey::kTime, time);
  return entry;
}

// Gives 0 when the record, its list or the first entry is missing, so 0 also means that no message
// is known.
DWORD NewestTime(IMVDataRead* record) {
  ComPtr<IMVArray> entries;
  ComPtr<IMVData> first;
  if (!record || !record->Get(NewestKey::kMsgIdAndTime, &entries) || !entries || !entries->GetAt(0, &first) || !first)
    return 0;
  return first->Value(NewestKey::kTime);
}

// Records that cannot be read are left out. An empty result is E_FAIL, so S_OK promises at least
// one user.
HRESULT MapRecords(IUserDataSection* section, UinTimeMap* map, DWORD (*value_of)(IMVDataRead*)) {
  if (!map) return E_INVALIDARG;
  map->clear();
  ComPtr<IMVArray> keys;
  if (!section || FAILED(section->GetKeys(keys.Put())) || !keys) return E_FAIL;
  for (DWORD i = 0; i < keys->GetCount(); ++i) {
    DWORD key = 0;
    ComPtr<IMVData> record;
    if (keys->GetAt(i, &key) && SUCCEEDED(section->GetRecord(key, record.Put())) && record)
      (*map)[key] = value_of(record.get());
  }
  return map->empty() ? E_FAIL : S_OK;
}

// Compares only the first entry of each record. Once it is removed the next one moves up, so a
// record with 9 and 7 loses both when ids lists 9 before 7.
void DropDeletedNewest(IUserDataSection* section, IMVArray* ids) {
  ComPtr<IMVArray> records;
  if (!section || !ids || FAILED(section->GetRecords(records.Put())) || !records) return;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    if (!ids->GetAt(i, &id) || id == 0) continue;
    for (DWORD r = 0; r < records->GetCount(); ++r) {
      ComPtr<IMVData> record;
      ComPtr<IMVArray> entries;
      ComPtr<IMVData> first;
      if (!records->GetAt(r, &record) || !record || !record->Get(NewestKey::kMsgIdAndTime, &entries) || !entries ||
          !entries->GetAt(0, &first) || !first || first->Value(NewestKey::kTweetID) != id)
        continue;
      entries->RemoveAt(0);
      section->SetRecord(record->Value(NewestKey::kUin), record.get());
    }
  }
}

namespace {

// Writes the user to the map and to the section, both with time 0. The stored record makes the
// next search pass over this buddy, also when a second group lists the same uin.
void HoldNew(IUserDataSection* section, DWORD uin, UinTimeMap* map) {
  (*map)[uin] = 0;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(NewestKey::kUin, uin);
  record->Set(NewestKey::kTime, DWORD{0});
  section->SetRecord(uin, record.get());
}

}  // namespace

HRESULT CollectNewUsersOf(IUserDataSection* section, UinTimeMap* map) {
  if (!map) return E_INVALIDARG;
  map->clear();
  ComPtr<IHostBuddyGroups> groups = Util::Core::GetService<IHostBuddyGroups>();
  ComPtr<IHostBuddyList> buddies = Util::Core::GetService<IHostBuddyList>();
  if (!groups || !buddies || !section) return E_FAIL;
  ComPtr<IMVArray> ids;
  if (SUCCEEDED(groups->GetGroupIds(1, ids.Put())) && ids) {
    for (DWORD g = 0; g < ids->GetCount(); ++g) {
      BYTE id = 0;
      ComPtr<IMVData> group;
      ComPtr<IMVArray> uins;
      if (!ids->GetAt(g, &id) || FAILED(groups->GetGroup(id, group.Put())) || !group ||
          FAILED(buddies->GetBuddiesOfGroup(id, uins.Put())) || !uins)
        continue;
      for (DWORD u = 0; u < uins->GetCount(); ++u) {
        DWORD uin = 0;
        ComPtr<IMVData> held;
        if (!uins->GetAt(u, &uin) || !SKUser::API::IsRegSkrib(uin)) continue;
        if (SUCCEEDED(section->GetRecord(uin, held.Put())) && held) continue;
        SKLOG(3, u"Skrib|NewUser", u"uin = %u", uin);
        HoldNew(section, uin, map);
      }
    }
  }
  const DWORD self = Util::Contact::GetSelfUin();
  if (self && !map->count(self) && SKUser::API::IsRegSkrib(self)) HoldNew(section, self, map);
  // An empty map is still S_OK here, unlike in MapRecords.
  return S_OK;
}

// Without filter, keep is not called. An empty result is E_FAIL and leaves out untouched; on
// success the caller takes over the reference that Detach gives up.
HRESULT CachedUins(IUserDataSection* section, bool filter, bool (*keep)(IMVDataRead*), IMVArray** out) {
  if (!out) return E_INVALIDARG;
  ComPtr<IMVArray> keys;
  if (!section || FAILED(section->GetKeys(keys.Put())) || !keys || keys->GetCount() == 0) return E_FAIL;
  if (!filter) {
    *out = keys.Detach();
    return S_OK;
  }
  ComPtr<IMVArray> kept = Util::Data::CreateMVArray();
  for (DWORD i = 0; i < keys->GetCount(); ++i) {
    DWORD key = 0;
    ComPtr<IMVData> record;
    if (keys->GetAt(i, &key) && SUCCEEDED(section->GetRecord(key, record.Put())) && record && keep(record.get()))
      kept->Append(key);
  }
  if (kept->GetCount() == 0) return E_FAIL;
  *out = kept.Detach();
  return S_OK;
}

}  // namespace newest
