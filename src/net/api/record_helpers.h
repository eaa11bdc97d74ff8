#pragma once
// Small readers and array edits for the records that replies bring.

#include "core/api/export.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_buffer.h"
#include "platform/corekit/mv_data.h"

namespace UpdatedKey {

/// An updated-field array holds records of a field id and its raw value bytes.
inline constexpr Key<WORD> kFieldId{u"wTLVFieldID"};
inline constexpr Key<MVBuffer> kValue{u"bufTLVValue"};

}  // namespace UpdatedKey

namespace BirthKey {

inline constexpr Key<WORD> kYear{u"wBirthYear"};
inline constexpr Key<BYTE> kMonth{u"cBirthMonth"};
inline constexpr Key<BYTE> kDay{u"cBirthDay"};

}  // namespace BirthKey

namespace SKNetwork::API {

/// Year (high 16 bits), month and day (the two low bytes) of `birth` into `record`;
/// `network_order` non-zero: `birth` is still big-endian. Nothing for a null record.
SKRIB_EXPORT void DeodeBirth(DWORD birth, IMVData* record, BOOL network_order);

}  // namespace SKNetwork::API

namespace Util::SkribCommon {

/// The value of the first field `id` of an updated-field array: its bytes, its
/// bytes as UTF-8 text, or its first four bytes as a big-endian number (a shorter
/// value is padded with zeros). FALSE without the array or the field.
SKRIB_EXPORT BOOL GetUpdatedValue_Buf(IMVArrayRead* fields, WORD id, CMVBuffer& out);
SKRIB_EXPORT BOOL GetUpdatedValue_Str(IMVArrayRead* fields, WORD id, CMVBSTR& out);
SKRIB_EXPORT BOOL GetUpdatedValue_DWord(IMVArrayRead* fields, WORD id, DWORD& out);

/// Appends to `*to` (made when null) each text of `from` that it does not hold yet,
/// ignoring case, in order. FALSE only for a null argument.
SKRIB_EXPORT BOOL RemoveRepeatAccountID(IMVArrayRead* from, IMVArray** to);
/// For each record of `records`, removes the first uin of `uins` equal to its "dwUin".
SKRIB_EXPORT BOOL RemoveArrayDataFromOldArray(IMVArray* uins, IMVArrayRead* records);

}  // namespace Util::SkribCommon

/// For each value of `values`, removes the first equal DWORD of `from`. FALSE for a null argument.
BOOL RemoveDWordValues(IMVArray* from, IMVArrayRead* values);
