/*
 * Walks the nested arrays and records of a converted file, turning a null input or a missing field
 * into a null or empty result, so that callers can chain the steps and check once at the end.
 */
#include "data/config/config_sections.h"

#include "platform/corekit/mv_string.h"

namespace config {

ComPtr<IMVArray> ListOf(IMVDataRead* record, std::u16string_view key) {
  ComPtr<IMVArray> list;
  if (record) record->GetAs(key, &list);
  return list;
}

ComPtr<IMVData> ItemOf(IMVArrayRead* list, DWORD index) {
  ComPtr<IMVData> item;
  if (list) list->GetAt(index, &item);
  return item;
}

ComPtr<IMVArray> SectionList(IMVDataRead* record, std::u16string_view outer, std::u16string_view inner) {
  // The temporary list lives until ItemOf has returned, and first then holds the element by its
  // own pointer.
  ComPtr<IMVData> first = ItemOf(ListOf(record, outer).get(), 0);
  return ListOf(first.get(), inner);
}

std::u16string Text(IMVDataRead* item, std::u16string_view key) {
  std::u16string text;
  if (item) item->GetAs(key, &text);
  return text;
}

bool SignedNumber(std::u16string_view text, INT* out) { return Util::Convert::StrToInt32(text, out); }
bool UnsignedNumber(std::u16string_view text, DWORD* out) { return Util::Convert::StrToUInt32(text, out); }

}  // namespace config
