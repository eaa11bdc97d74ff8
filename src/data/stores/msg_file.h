#pragma once
// The message files: one saved record array in a small versioned frame with a
// checksum, so that a file cut short or overwritten reads as nothing at all.
// Writes go through the file layer's private copy, which replaces the file in one
// step when closed: a crash leaves the old file or the new one.

#include <string_view>

#include "platform/corekit/mv_data.h"

namespace msgfile {

/// Reads `name` under the user's data root into a new array. E_FAIL when the file
/// cannot be opened; S_FALSE with *out null when it is missing, empty or not a
/// sound message file.
HRESULT Read(std::u16string_view name, ComPtr<IMVArray>* out);
/// Replaces `name` with `records`. E_FAIL when the file cannot be opened or written.
HRESULT Write(std::u16string_view name, IMVArray* records, DWORD* written_bytes);

}  // namespace msgfile
