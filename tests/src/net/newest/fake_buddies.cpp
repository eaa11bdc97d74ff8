/*
 * Answers newest-message lookups and listings from one map of records by uin, which Hold fills.
 * The two new-user collections instead copy public maps that a test sets directly, and succeed
 * even when these are empty.
 */
#include "fake_buddies.h"

namespace subcmd_test {

namespace {
inline constexpr Key<BYTE> kReplyFlags{u"cReplyFlags"};
constexpr BYTE kReplyMask = 0x07;
}  // namespace

void CFakeBuddies::Hold(DWORD uin, int reply_flags) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(SubKey::kUin, uin);
  // Without flags the field is left out, and GetReplyFlagMap then reads 0xFF, which masks to 7 and
  // lists the buddy as flagged.
  if (reply_flags >= 0) record->Set(kReplyFlags, static_cast<BYTE>(reply_flags));
  records_[uin] = record;
}

ComPtr<IMVData> CFakeBuddies::Record(DWORD uin) const {
  auto it = records_.find(uin);
  return it == records_.end() ? nullptr : it->second;
}

HRESULT CFakeBuddies::GetNewestMsg(DWORD uin, IMVData** out) {
  if (!out) return E_INVALIDARG;
  // The caller gets its own reference to the same record, so whatever it writes there is seen by a
  // later Record call.
  ComPtr<IMVData> record = Record(uin);
  if (!record) return E_FAIL;
  *out = record.Detach();
  return S_OK;
}

HRESULT CFakeBuddies::GetNewestTimeMap(UinTimeMap* map) {
  map->clear();
  for (const auto& [uin, record] : records_) (*map)[uin] = 0;
  return map->empty() ? E_FAIL : S_OK;
}

HRESULT CFakeBuddies::GetReplyFlagMap(UinTimeMap* map) {
  map->clear();
  for (const auto& [uin, record] : records_) {
    (*map)[uin] = (record->Value(kReplyFlags, BYTE{0xFF}) & kReplyMask) != 0 ? 1 : 0;
  }
  return map->empty() ? E_FAIL : S_OK;
}

HRESULT CFakeBuddies::CollectNewUsers(UinTimeMap* map) {
  *map = new_users;
  return S_OK;
}

HRESULT CFakeBuddies::CollectPendingNewUser(UinTimeMap* map) {
  *map = pending_new;
  return S_OK;
}

}  // namespace subcmd_test
