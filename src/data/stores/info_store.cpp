/*
 * Splits a reply into one record per page type, keeps those in the host's record section and hands
 * them back on request. SetData passes a reply through StoreReply to StoreEntry, which writes,
 * copies or removes records; QueryData builds a fresh record from the section or from memory. The
 * flag word and the set of refreshed types live only in the object, while the section is saved
 * when the store is destroyed.
 */
#include "data/stores/info_store.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "data/api/business_data.h"
#include "platform/com/bstr.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Business";
constexpr char16_t kOwner[] = u"Skrib";
constexpr char16_t kSection[] = u"InfoStore";

// For the log only: each byte becomes a space and two hex digits, so the bytes 10 and 255 give "
// 0A FF".
CMVStringW HexBytes(const MVBuffer& bytes) {
  CMVStringW text;
  for (BYTE b : bytes) text.AppendFormat(u" %02X", b);
  return text;
}

}  // namespace

InfoStore::InfoStore() {
  // Without the service elements_ stays null, which is why each later use tests it first.
  if (ComPtr<IUserDataService> data = Util::Core::GetService<IUserDataService>()) {
    data->OpenSection(CMVBSTR(kOwner), CMVBSTR(kSection), elements_.Put());
  }
}

InfoStore::~InfoStore() {
  if (elements_) elements_->Save(0);
}

HRESULT InfoStore::SetData(UINT64 key, IMVData* record) {
  if (!record) return E_INVALIDARG;
  if (key == kBusinessFlags) {
    record->Get(BusinessKey::kFlags, &flags_);
  } else if (key == kBusinessReply) {
    StoreReply(record);
  }
  return S_OK;
}

void InfoStore::StoreReply(IMVData* reply) {
  // Read before the entries are looked at, so a reply without entries still updates the flags.
  reply->Get(BusinessKey::kFlags, &flags_);
  DWORD same_content = reply->Value(BusinessKey::kSameContent);
  ComPtr<IMVArray> entries;
  if (!reply->Get(BusinessKey::kEntries, &entries) || !entries) return;
  for (DWORD i = 0; i < entries->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    if (entries->GetAt(i, &entry) && entry) StoreEntry(entry.get(), same_content);
  }
}

void InfoStore::StoreEntry(IMVData* entry, DWORD same_content) {
  BYTE value_flag = entry->Value(BusinessKey::kValueFlag, BYTE{0xFF});
  WORD type = entry->Value(BusinessKey::kDataType);
  SKLOG(3, kTag, u"存储的wDataType = [%lu],dwFlag1 = [0x%8X], dwFlag2 = [0x%8X]", DWORD{type}, flags_, same_content);
  SKLOG(3, kTag, u"置已更新，cValueFlag = [%lu]", DWORD{value_flag});
  SKLOG(3, kTag, u"BufKey=%s", HexBytes(entry->Value(BusinessKey::kContentKey)).c_str());
  // Marked whatever the value flag says: an entry that brings no new content counts as refreshed
  // too.
  updated_.insert(type);
  if (value_flag == kBusinessNewContent) {
    ComPtr<IMVData> element = Util::Data::CreateMVData();
    for (const char16_t* key :
         {BusinessKey::kElements.name, BusinessKey::kDataType.name, BusinessKey::kContentKey.name}) {
      Util::Data::CopyMVDataField(element.get(), key, entry, key);
    }
    if (elements_) elements_->SetRecord(type, element.get());
    // Page types that show the same content get their own copy under their type.
    for (WORD t = kFirstBusinessPage; t <= kLastBusinessPage; ++t) {
      // The entry's own type is skipped because its record was written just above. If same_content
      // has the bits of that type and of one other page in the range, the loop writes exactly one
      // copy.
      if (t == type || !(same_content & BusinessPageBit(t))) continue;
      ComPtr<IMVData> same = Util::Data::CreateMVData();
      same->Set(BusinessKey::kDataType, t);
      Util::Data::CopyMVDataField(same.get(), BusinessKey::kContentKey.name, element.get(),
                                  BusinessKey::kContentKey.name);
      Util::Data::CopyMVDataField(same.get(), BusinessKey::kElements.name, element.get(), BusinessKey::kElements.name);
      if (elements_) elements_->SetRecord(t, same.get());
      updated_.insert(t);
      SKLOG(3, kTag, u"置已更新，[%lu]页有相同运营内容,存储", DWORD{t});
    }
  } else if (value_flag == kBusinessContentGone) {
    // Removes this type's record alone; copies stored earlier for other page types stay.
    if (elements_) elements_->RemoveRecord(type);
  }
}

HRESULT InfoStore::QueryData(UINT64 key, IMVData** out) {
  if (!out) return E_INVALIDARG;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (key == kBusinessReply) {
    ComPtr<IMVArray> all;
    if (elements_ && SUCCEEDED(elements_->GetRecords(all.Put())) && all) record->Set(BusinessKey::kElements, all);
  } else if (key == kBusinessFlags) {
    record->Set(BusinessKey::kFlags, flags_);
  } else if (key == kBusinessUpdated) {
    ComPtr<IMVArray> types = Util::Data::CreateMVArray();
    // The set yields each type once, in ascending order: refreshes of 3, 1 and 3 are reported as
    // 1, 3.
    for (WORD t : updated_) types->Append(t);
    record->Set(BusinessKey::kUpdated, types);
  }
  *out = record.Detach();
  return S_OK;
}
