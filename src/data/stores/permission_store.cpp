/*
 * Keeps the own user's permission data and the gray records of users in memory, and tells
 * listeners when they change. SetData sends a record to one of three setters by its kind, SetArray
 * takes gray records for many users, and both compare with what is kept, so that an equal value
 * raises no event. Values are stored before the event fires, so a listener that queries back sees
 * the new state. QueryData gathers the kept parts into one record.
 */
#include "data/stores/permission_store.h"

#include "core/api/events.h"
#include "data/api/permission_info.h"
#include "platform/services/contact.h"

namespace {

// Stores `given` when nothing is kept, else copies its fields onto the kept record
// (fields only the kept one has remain). True when that changed something.
bool Merge(ComPtr<IMVData>* kept, IMVData* given) {
  // The first record is kept itself, not as a copy, so later merges write into that object. With
  // A=1, B=2 kept and B=3 given, the result is A=1, B=3.
  if (!*kept) {
    *kept = given;
    return true;
  }
  if ((*kept)->IsEqual(given)) return false;
  (*kept)->CopyFrom(given);
  return true;
}

// A user's gray record as kept: the record with its value's bits spelled out, so
// that the form the own user's record takes can be read from it too.
ComPtr<IMVData> GrayRecord(IMVData* given, BYTE value) {
  ComPtr<IMVData> kept = Util::Data::CreateMVData();
  kept->CopyFrom(given);
  kept->Set(PermissionKey::kHasImagePermission, (value & kGrayImagePermission) != 0);
  kept->Set(PermissionKey::kLitMobileDecoration, (value & kGrayMobileDecoration) != 0);
  return kept;
}

}  // namespace

HRESULT PermissionStore::SetData(UINT64 key, IMVData* record) {
  if (!key || !record) return E_INVALIDARG;
  BYTE kind = 0xFF;
  if (!record->Get(PermissionKey::kDataType, &kind)) return E_FAIL;
  // Every kind is the own user's, whatever the key.
  switch (kind) {
    case kPermissionDataLogin:
      SetLogin(record);
      break;
    case kPermissionDataSync:
      SetSync(record);
      break;
    case kPermissionDataSelf:
      SetSelf(record);
      break;
    default:
      break;
  }
  return S_OK;
}

void PermissionStore::SetLogin(IMVData* record) {
  if (login_ && login_->IsEqual(record)) return;
  login_ = record;
  Fire(&ISkribPermissionEvt::OnLoginPermissionUpdateEvt, record);
}

void PermissionStore::SetSync(IMVData* record) {
  BYTE value = 0xFF;
  // The whole byte is compared but only bit 0 is reported: going from 1 to 3 fires again with
  // TRUE, and 2 gives FALSE.
  if (!record->Get(PermissionKey::kSyncValue, &value) || value == sync_) return;
  sync_ = value;
  Fire(&ISkribPermissionEvt::OnWhetherSyncPersonalSignUpdateEvt, BOOL{(value & 0x1) != 0});
}

void PermissionStore::SetSelf(IMVData* record) {
  ComPtr<IMVArray> changed = Util::Data::CreateMVArray();
  ComPtr<IMVData> nested;
  if (record->Get(PermissionKey::kPrivate, &nested) && nested && Merge(&private_, nested.get())) {
    changed->Append(kPermissionPrivate);
  }
  nested.Reset();
  if (record->Get(PermissionKey::kPersonal, &nested) && nested && Merge(&personal_, nested.get())) {
    changed->Append(kPermissionPersonal);
  }
  nested.Reset();
  if (record->Get(PermissionKey::kGray, &nested) && nested) {
    DWORD self = Util::Contact::GetSelfUin();
    // Stamped before Merge compares, because the kept record carries the uin as well. The map is
    // the one SetArray fills, so either path can update the own user's entry.
    nested->Set(PermissionKey::kUin, self);
    if (Merge(&gray_[self], nested.get())) changed->Append(kPermissionGray);
  }
  if (changed->GetCount() > 0) Fire(&ISkribPermissionEvt::OnSelfPermissionInfoUpdateEvt, changed.get());
}

HRESULT PermissionStore::QueryData(UINT64 key, IMVData** out) {
  if (!key || !out) return E_INVALIDARG;
  if (!*out) *out = Util::Data::CreateMVData().Detach();
  IMVData* into = *out;
  if (login_) into->Set(PermissionKey::kLogin, login_);
  if (private_) into->Set(PermissionKey::kPrivate, private_);
  if (personal_) into->Set(PermissionKey::kPersonal, personal_);
  // Only this part depends on the key; the others are the own user's and are added for any nonzero
  // key. Using find keeps a query from adding an empty entry to the map.
  if (auto it = gray_.find(static_cast<DWORD>(key)); it != gray_.end() && it->second) {
    into->Set(PermissionKey::kGray, it->second);
  }
  // Left out while no value is set, so a reader can tell unknown from off.
  if (sync_ != kSyncUnset) into->Set(PermissionKey::kSyncPersonalSign, (sync_ & 0x1) != 0);
  return into->GetCount() > 0 ? S_OK : E_FAIL;
}

HRESULT PermissionStore::SetArray(IMVArray* records) {
  if (!records) return E_INVALIDARG;
  ComPtr<IMVArray> stored = Util::Data::CreateMVArray();
  const DWORD self = Util::Contact::GetSelfUin();
  bool self_stored = false;
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    BYTE value = 0;
    if (!records->GetAt(i, &record) || !record || !record->Get(PermissionKey::kGrayValue, &value)) continue;
    DWORD uin = record->Value(PermissionKey::kUin);
    ComPtr<IMVData> fresh = GrayRecord(record.get(), value);
    ComPtr<IMVData>& kept = gray_[uin];
    // If one list holds two different records for uin 7, the later one stays and 7 is reported
    // twice.
    if (kept && kept->IsEqual(fresh.get())) continue;
    // Another user's record is replaced as a whole.
    kept = fresh;
    stored->Append(uin);
    self_stored = self_stored || uin == self;
  }
  if (stored->GetCount() > 0) Fire(&ISkribPermissionEvt::OnGrayPermissionInfoUpdateEvt, stored.get());
  // The own user's gray change also raises the self event, as it does in SetSelf.
  if (self_stored) {
    ComPtr<IMVArray> types = Util::Data::CreateMVArray();
    types->Append(kPermissionGray);
    Fire(&ISkribPermissionEvt::OnSelfPermissionInfoUpdateEvt, types.get());
  }
  return S_OK;
}

HRESULT PermissionStore::QueryArray(IMVArray* keys, IMVArray** out) {
  if (!keys || !out) return E_INVALIDARG;
  if (!*out) *out = Util::Data::CreateMVArray().Detach();
  for (DWORD i = 0; i < keys->GetCount(); ++i) {
    UINT64 key = 0;
    if (!keys->GetAt(i, &key)) continue;
    ComPtr<IMVData> record;
    // Keys that yield nothing are skipped, so the result may be shorter than keys and positions
    // need not match.
    if (SUCCEEDED(QueryData(key, record.Put()))) (*out)->Append(record);
  }
  return S_OK;
}
