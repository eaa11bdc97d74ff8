#pragma once
// User records from the profile TLVs of a fetch reply, the TLVs of an edit from
// a user record, and the uins a profile fetch asks for.

#include "platform/corekit/mv_data.h"

namespace ContactInfo {

/// One flat record per entry of `uin_info` ("dwUin" and "arrTLVInfo"), in order;
/// a key is present only when its field came. Null when no array can be made.
ComPtr<IMVArray> DecodeUserRecords(IMVArray* uin_info);

/// The edit's TLVs of the profile fields that `user` holds, in wire order.
ComPtr<IMVArray> EncodeUserFields(IMVData* user);

/// The uins to ask the server for: one uin as it is (unless 0); more without 0,
/// ascending, repeats kept. Null when no array can be made.
ComPtr<IMVArray> UinsToAsk(IMVArray* uins);

/// `text` without its markup tags; the text between them stays.
std::u16string RemoveMarkupTags(std::u16string text);

}  // namespace ContactInfo
