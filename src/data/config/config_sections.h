#pragma once
// Reading the converted configuration files: every element name is an array of
// records, every attribute a string field.

#include <string>
#include <string_view>

#include "platform/corekit/mv_data.h"

namespace config {

/// The array under `key`, or null.
ComPtr<IMVArray> ListOf(IMVDataRead* record, std::u16string_view key);
/// The record at `index` of `list`, or null.
ComPtr<IMVData> ItemOf(IMVArrayRead* list, DWORD index);
/// The list `inner` inside the first element of the list `outer`, or null when any
/// of the three is missing: the shape of most sections.
ComPtr<IMVArray> SectionList(IMVDataRead* record, std::u16string_view outer, std::u16string_view inner);
/// A string field; empty when absent.
std::u16string Text(IMVDataRead* item, std::u16string_view key);

/// The framework's two text-to-number conversions: signed and unsigned decimal.
/// Both leave *out alone when the text does not convert.
bool SignedNumber(std::u16string_view text, INT* out);
bool UnsignedNumber(std::u16string_view text, DWORD* out);

}  // namespace config
