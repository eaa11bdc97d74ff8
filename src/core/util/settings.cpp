/*
 * Reads and writes typed values under string keys in three places: a temporary record and a
 * settings object, both taken from the setting store, and a per-user record in a section of the
 * user data service. The source is looked up again on every call, so no pointer to it is kept here
 * between calls. Getters hand back the caller's fallback when the source or key is missing, and
 * setters then drop the value without a sign. An aspect write fetches the user's record, changes
 * one key and gives the whole record back to the section.
 */
#include "core/api/settings.h"

#include "core/api/core.h"
#include "core/api/singleton.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/setting_store.h"
#include "platform/services/user_data_service.h"

namespace {

constexpr char16_t kAspectOwner[] = u"Skrib";
constexpr char16_t kAspectSection[] = u"SKUserSetting";

ComPtr<IMVData> TempRecord() {
  ComPtr<IMVData> temp;
  if (ComPtr<ISkribSettingStore> store = GetSettingStore()) store->GetTempData(temp.Put());
  return temp;
}

ComPtr<ISkribSettings> Settings() {
  ComPtr<ISkribSettings> settings;
  if (ComPtr<ISkribSettingStore> store = GetSettingStore()) store->GetSettings(settings.Put());
  return settings;
}

// Null when the service is missing. The result of OpenSection is not looked at, so callers must
// test the pointer itself.
ComPtr<IUserDataSection> AspectSection() {
  ComPtr<IUserDataSection> section;
  ComPtr<IUserDataService> service = Util::Core::GetService<IUserDataService>();
  if (!service) return section;
  CMVBSTR owner(kAspectOwner), name(kAspectSection);
  service->OpenSection(owner.get(), name.get(), section.Put());
  return section;
}

// Takes a null section and then gives a null record. After a failed GetRecord whatever it left in
// the pointer is dropped, so null is the one sign of "no record" that callers need to test.
ComPtr<IMVData> AspectRecord(IUserDataSection* section, DWORD user) {
  ComPtr<IMVData> record;
  if (section && FAILED(section->GetRecord(user, record.Put()))) record.Reset();
  return record;
}

// Each reader leaves *value alone, and says false, when the store, the record or
// the key is missing.
template <class T>
bool ReadTemp(LPCWSTR key, T* value) {
  ComPtr<IMVData> temp = TempRecord();
  return temp && key && temp->GetAs(key, value);
}

template <class T>
bool ReadAspect(DWORD user, LPCWSTR key, T* value) {
  // The section returned by AspectSection() is a temporary that lives to the end of this
  // statement, so the raw pointer stays valid for the whole call.
  ComPtr<IMVData> record = AspectRecord(AspectSection().get(), user);
  return record && key && record->GetAs(key, value);
}

template <class T>
void SetTemp(LPCWSTR key, T value) {
  // Setting the key on the record from the store is the whole write; unlike SetAspect, nothing is
  // handed back afterwards.
  if (ComPtr<IMVData> temp = TempRecord(); temp && key) temp->SetAs(key, value);
}

template <class T>
void SetAspect(DWORD user, LPCWSTR key, T value) {
  ComPtr<IUserDataSection> section = AspectSection();
  if (!section || !key) return;
  ComPtr<IMVData> record = AspectRecord(section.get(), user);
  // A user seen for the first time gets a record of their own; without it the value would be lost.
  if (!record) record = Util::Data::CreateMVData();
  if (!record) return;
  record->SetAs(key, value);
  // A record made just above belongs to no user until this call.
  section->SetRecord(user, record.get());
}

// Booleans are stored as such; a missing one gives back the caller's default as it came.
int BoolOr(bool found, bool value, int fallback) { return found ? (value ? 1 : 0) : fallback; }

}  // namespace

namespace SKCommon::API {

int GetTempBool(LPCWSTR key, int fallback) {
  // Kept apart from the int fallback so that a missing key can be told from a stored false: with
  // fallback -1 the result is -1 when missing, else 0 or 1.
  bool value = false;
  bool found = ReadTemp(key, &value);
  return BoolOr(found, value, fallback);
}
// Any non-zero value is stored as true, so 5 reads back as 1.
void SetTempBool(LPCWSTR key, int value) { SetTemp<bool>(key, value != 0); }
BYTE GetTempByte(LPCWSTR key, BYTE fallback) {
  // The parameter doubles as the out value: a miss leaves it alone, and the fallback is returned.
  ReadTemp(key, &fallback);
  return fallback;
}
// The stored type follows from the argument, here BYTE, the same type the getter asks for.
void SetTempByte(LPCWSTR key, BYTE value) { SetTemp(key, value); }
DWORD GetTempDWord(LPCWSTR key, DWORD fallback) {
  ReadTemp(key, &fallback);
  return fallback;
}
void SetTempDWord(LPCWSTR key, DWORD value) { SetTemp(key, value); }
INT64 GetTempInt64(LPCWSTR key, INT64 fallback) {
  ReadTemp(key, &fallback);
  return fallback;
}
void SetTempInt64(LPCWSTR key, INT64 value) { SetTemp(key, value); }
UINT64 GetTempUInt64(LPCWSTR key, UINT64 fallback) {
  ReadTemp(key, &fallback);
  return fallback;
}
void SetTempUInt64(LPCWSTR key, UINT64 value) { SetTemp(key, value); }

int GetSettingBool(LPCWSTR key, int fallback) {
  // Starts as the fallback, which goes back as it came without settings or key. Unlike
  // GetTempBool, the result is not folded to 0 or 1 here.
  BOOL value = fallback;
  if (ComPtr<ISkribSettings> settings = Settings(); settings && key) settings->GetBool(key, &value);
  return value;
}

void SetSettingBool(LPCWSTR key, int value) {
  if (ComPtr<ISkribSettings> settings = Settings(); settings && key) settings->SetBool(key, value);
}

DWORD GetSettingDWord(LPCWSTR key, DWORD fallback) {
  DWORD value = fallback;
  if (ComPtr<ISkribSettings> settings = Settings(); settings && key) settings->GetDWord(key, &value);
  return value;
}

void SetSettingDWord(LPCWSTR key, DWORD value) {
  if (ComPtr<ISkribSettings> settings = Settings(); settings && key) settings->SetDWord(key, value);
}

}  // namespace SKCommon::API

namespace SKUser::API {

int GetAspectBool(DWORD user, LPCWSTR key, int fallback) {
  bool value = false;
  bool found = ReadAspect(user, key, &value);
  return BoolOr(found, value, fallback);
}
void SetAspectBool(DWORD user, LPCWSTR key, int value) { SetAspect<bool>(user, key, value != 0); }
DWORD GetAspectDWord(DWORD user, LPCWSTR key, DWORD fallback) {
  ReadAspect(user, key, &fallback);
  return fallback;
}
void SetAspectDWord(DWORD user, LPCWSTR key, DWORD value) { SetAspect(user, key, value); }

}  // namespace SKUser::API
