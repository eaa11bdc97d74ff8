#pragma once
// Condition items of the searches and the stamp that marks where a search came
// from. An item is a record {"wTLVFieldID", "bufTLVValue"} in the request's
// "arrTLVInfo"; numbers inside a value are big-endian.

#include <string_view>

#include "core/api/export.h"
#include "platform/corekit/mv_buffer.h"
#include "platform/corekit/mv_data.h"

namespace SearchItemKey {
inline constexpr Key<ComPtr<IMVArray>> kItems{u"arrTLVInfo"};
inline constexpr Key<WORD> kId{u"wTLVFieldID"};
inline constexpr Key<MVBuffer> kValue{u"bufTLVValue"};
}  // namespace SearchItemKey

/// Where a search came from when its caller does not say.
inline constexpr WORD kDefaultEntranceId = 0x16F;
inline constexpr char16_t kDefaultReportSource[] = u"txt.client_pingtai.a";

namespace SearchItems {

SKRIB_EXPORT void AppendU16(MVBuffer& to, WORD value);
SKRIB_EXPORT void AppendU32(MVBuffer& to, DWORD value);
SKRIB_EXPORT void AppendU64(MVBuffer& to, UINT64 value);
/// An area code, or nothing when it is 0.
SKRIB_EXPORT void AppendArea(MVBuffer& to, DWORD code);
/// Appends {id, value} to `items`; nothing without an array.
SKRIB_EXPORT void Add(IMVArray* items, WORD id, const MVBuffer& value);

/// The regulated time × 1,000,000 with the low ten bits of `entrance` in bits 54 to 63.
SKRIB_EXPORT UINT64 MakeEntranceStamp(WORD entrance);
/// The same for a given time, in seconds.
constexpr UINT64 EntranceStampAt(INT64 seconds, WORD entrance) {
  return static_cast<UINT64>(seconds) * 1000000u + (static_cast<UINT64>(entrance) << 54);
}

/// The words of `text` split at spaces, appended to *out (made when null); runs of
/// spaces are skipped. FALSE only without `out`.
SKRIB_EXPORT BOOL SplitParticiple(std::u16string_view text, IMVArray** out);

}  // namespace SearchItems
