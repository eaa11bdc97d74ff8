#include "discover/api/search_items.h"

#include "core/api/environment.h"

namespace SearchItems {

void AppendU16(MVBuffer& to, WORD value) {
  to.push_back(static_cast<BYTE>(value >> 8));
  to.push_back(static_cast<BYTE>(value));
}

void AppendU32(MVBuffer& to, DWORD value) {
  AppendU16(to, static_cast<WORD>(value >> 16));
  AppendU16(to, static_cast<WORD>(value));
}

void AppendU64(MVBuffer& to, UINT64 value) {
  AppendU32(to, static_cast<DWORD>(value >> 32));
  AppendU32(to, static_cast<DWORD>(value));
}

void AppendArea(MVBuffer& to, DWORD code) {
  if (code != 0) AppendU32(to, code);
}

void Add(IMVArray* items, WORD id, const MVBuffer& value) {
  if (!items) return;
  ComPtr<IMVData> item = Util::Data::CreateMVData();
  if (!item) return;
  item->Set(SearchItemKey::kId, id);
  item->Set(SearchItemKey::kValue, value);
  items->Append(item);
}

UINT64 MakeEntranceStamp(WORD entrance) { return EntranceStampAt(GetRegulatedTime(), entrance); }

BOOL SplitParticiple(std::u16string_view text, IMVArray** out) {
  if (!out) return FALSE;
  if (!*out) *out = Util::Data::CreateMVArray().Detach();
  if (!*out) return TRUE;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == u' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find(u' ', at), text.size());
    (*out)->Append(std::u16string(text.substr(at, end - at)));
    at = end;
  }
  return TRUE;
}

}  // namespace SearchItems
