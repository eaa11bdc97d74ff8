#include "net/api/record_helpers.h"

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_string.h"

namespace {

constexpr std::size_t kDWordBytes = 4;
constexpr Key<DWORD> kUin{u"dwUin"};

/// The value bytes of the first field `id`; records that cannot be read are passed over.
bool FindUpdated(IMVArrayRead* fields, WORD id, MVBuffer* value) {
  if (!fields) return false;
  for (DWORD i = 0, n = fields->GetCount(); i < n; ++i) {
    ComPtr<IMVData> field;
    if (!fields->GetAt(i, &field) || !field) continue;
    if (field->Value(UpdatedKey::kFieldId) != id) continue;
    return field->Get(UpdatedKey::kValue, value);
  }
  return false;
}

/// Removes the first DWORD element equal to `v`.
void RemoveFirst(IMVArray* from, DWORD v) {
  for (DWORD i = 0, n = from->GetCount(); i < n; ++i) {
    DWORD e = 0;
    if (from->GetAt(i, &e) && e == v) {
      from->RemoveAt(i);
      return;
    }
  }
}

}  // namespace

namespace SKNetwork::API {

void DeodeBirth(DWORD birth, IMVData* record, BOOL network_order) {
  if (!record) return;
  if (network_order) birth = __builtin_bswap32(birth);
  record->Set(BirthKey::kYear, static_cast<WORD>(birth >> 16));
  record->Set(BirthKey::kMonth, static_cast<BYTE>(birth >> 8));
  record->Set(BirthKey::kDay, static_cast<BYTE>(birth));
}

}  // namespace SKNetwork::API

namespace Util::SkribCommon {

BOOL GetUpdatedValue_Buf(IMVArrayRead* fields, WORD id, CMVBuffer& out) {
  MVBuffer value;
  if (!FindUpdated(fields, id, &value)) return FALSE;
  out = CMVBuffer(std::move(value));
  return TRUE;
}

BOOL GetUpdatedValue_Str(IMVArrayRead* fields, WORD id, CMVBSTR& out) {
  MVBuffer value;
  if (!FindUpdated(fields, id, &value)) return FALSE;
  out = CMVBSTR(Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(value.data()), value.size())));
  return TRUE;
}

BOOL GetUpdatedValue_DWord(IMVArrayRead* fields, WORD id, DWORD& out) {
  MVBuffer value;
  if (!FindUpdated(fields, id, &value)) return FALSE;
  value.resize(kDWordBytes, 0);
  out = static_cast<DWORD>(value[0]) << 24 | static_cast<DWORD>(value[1]) << 16 | static_cast<DWORD>(value[2]) << 8 |
        value[3];
  return TRUE;
}

BOOL RemoveRepeatAccountID(IMVArrayRead* from, IMVArray** to) {
  if (!from || !to) return FALSE;
  if (!*to) *to = Util::Data::CreateMVArray().Detach();
  if (!*to) return FALSE;
  IMVArray* out = *to;
  for (DWORD i = 0, n = from->GetCount(); i < n; ++i) {
    CMVStringW id;
    if (!from->GetAt(i, &id)) continue;
    bool held = false;
    for (DWORD j = 0, m = out->GetCount(); j < m && !held; ++j) {
      CMVStringW other;
      held = out->GetAt(j, &other) && id.CompareNoCase(other) == 0;
    }
    if (!held) out->Append(id);
  }
  return TRUE;
}

BOOL RemoveArrayDataFromOldArray(IMVArray* uins, IMVArrayRead* records) {
  if (!uins || !records) return FALSE;
  for (DWORD i = 0, n = records->GetCount(); i < n; ++i) {
    ComPtr<IMVData> record;
    DWORD uin = 0;
    if (records->GetAt(i, &record) && record && record->Get(kUin, &uin)) RemoveFirst(uins, uin);
  }
  return TRUE;
}

}  // namespace Util::SkribCommon

BOOL RemoveDWordValues(IMVArray* from, IMVArrayRead* values) {
  if (!from || !values) return FALSE;
  for (DWORD i = 0, n = values->GetCount(); i < n; ++i) {
    DWORD v = 0;
    if (values->GetAt(i, &v)) RemoveFirst(from, v);
  }
  return TRUE;
}
