/*
 * Answers permission questions by reading one record from the data center's permission store and
 * picking a part or a switch out of it. The single-user queries go through Query, which turns a
 * failure into null; the switches at the end add QueryFlag and QuerySelfPermissionInfo on top.
 * Except in the list query, TRUE means that a value was found and written, and FALSE leaves *out
 * as it was.
 */
#include "data/api/data_center.h"
#include "data/api/permission_info.h"
#include "platform/services/contact.h"

namespace UtilSkrib::PermissionInfo {
namespace {

ComPtr<IMVDataCenterMgr> Center() {
  ComPtr<IMVDataCenterMgr> center;
  QueryDataCenterMgr(center.Put());
  return center;
}

// What the store holds for `uin`; null when it holds nothing.
ComPtr<IMVData> Query(DWORD uin) {
  ComPtr<IMVDataCenterMgr> center = Center();
  ComPtr<IMVData> record;
  if (!center || FAILED(center->QueryData(kStorePermission, uin, record.Put()))) return nullptr;
  return record;
}

// A switch is a bool or a BOOL, as its key says.
template <class T>
int QueryFlag(BYTE type, const Key<T>& key, int* out) {
  if (!out) return FALSE;
  ComPtr<IMVData> record;
  if (!QuerySelfPermissionInfo(type, record.Put()) || !record) return FALSE;
  T value{};
  // FALSE here means that the switch is not known. A known switch that is off returns TRUE with
  // *out set to FALSE.
  if (!record->Get(key, &value)) return FALSE;
  *out = value ? TRUE : FALSE;
  return TRUE;
}

}  // namespace

int QuerySelfPermissionInfo(BYTE type, IMVData** out) {
  const Key<ComPtr<IMVData>>* key = PermissionKey::NestedOf(type);
  if (!key || !out) return FALSE;
  ComPtr<IMVData> record = Query(Util::Contact::GetSelfUin());
  ComPtr<IMVData> nested;
  // Detach below hands the reference over: the caller owns the nested record and must release it.
  if (!record || !record->Get(*key, &nested) || !nested) return FALSE;
  *out = nested.Detach();
  return TRUE;
}

int QueryLoginPermissionInfo(IMVData** out, DWORD uin) {
  if (!out) return FALSE;
  // A uin of 0 stands for the own user.
  ComPtr<IMVData> record = Query(uin ? uin : Util::Contact::GetSelfUin());
  ComPtr<IMVData> login;
  if (!record || !record->Get(PermissionKey::kLogin, &login) || !login) return FALSE;
  *out = login.Detach();
  return TRUE;
}

int QueryGrayPermissionInfoList(IMVArray* uins, IMVArray** out) {
  if (!uins || !out) return FALSE;
  ComPtr<IMVDataCenterMgr> center = Center();
  if (!center) return FALSE;
  // The call's result is not looked at; success is read from *out, so the caller must initialise
  // *out beforehand. An array with no records in it still counts as TRUE.
  center->QueryArray(kStorePermission, uins, out);
  return *out ? TRUE : FALSE;
}

int QueryWhetherSyncPersonalSign(int* out) {
  if (!out) return FALSE;
  ComPtr<IMVData> record = Query(Util::Contact::GetSelfUin());
  bool sync = false;
  if (!record || !record->Get(PermissionKey::kSyncPersonalSign, &sync)) return FALSE;
  *out = sync ? TRUE : FALSE;
  return TRUE;
}

int QueryIsMsgVisibleToFriend(int* out) {
  return QueryFlag(kPermissionPersonal, PermissionKey::kMsgVisibleInPanel, out);
}
int QueryIsHaveImageWaterMark(int* out) { return QueryFlag(kPermissionPersonal, PermissionKey::kImageWaterMark, out); }
int QueryIsSchoolInfoVisible(int* out) { return QueryFlag(kPermissionPrivate, PermissionKey::kSchoolVisible, out); }
int QueryIsWorkExperienceVisible(int* out) { return QueryFlag(kPermissionPrivate, PermissionKey::kWorkVisible, out); }
int QueryIsYearOfBirthdayVisible(int* out) {
  return QueryFlag(kPermissionPrivate, PermissionKey::kBirthYearVisible, out);
}
int QueryIsMonthAndDayOfBirthdayVisible(int* out) {
  return QueryFlag(kPermissionPrivate, PermissionKey::kBirthDayVisible, out);
}
int QueryIsConstellationVisible(int* out) {
  return QueryFlag(kPermissionPrivate, PermissionKey::kConstellationVisible, out);
}

}  // namespace UtilSkrib::PermissionInfo
