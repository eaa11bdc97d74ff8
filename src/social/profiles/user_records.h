#pragma once
// User records from the profile TLVs of a fetch reply, and the TLVs of an edit
// from a user record.

#include "platform/corekit/mv_data.h"

namespace ContactInfo {

/// One flat record per entry of `uin_info` ("dwUin" and "arrTLVInfo"), in order;
/// a key is present only when its field came. Null when no array can be made.
ComPtr<IMVArray> DecodeUserRecords(IMVArray* uin_info);

/// The edit's TLVs of the profile fields that `user` holds, in wire order.
ComPtr<IMVArray> EncodeUserFields(IMVData* user);

/// `text` without its markup tags; the text between them stays.
std::u16string RemoveMarkupTags(std::u16string text);

}  // namespace ContactInfo
