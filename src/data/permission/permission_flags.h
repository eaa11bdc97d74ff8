#pragma once
// The named switches inside each permission value: bit n of a value is the switch
// whose set-list index is n, and for some switches a set bit means FALSE.

#include <span>

#include "platform/corekit/mv_data.h"

struct PermissionFlag {
  const char16_t* key;
  DWORD bit;
  WORD index;           // "wPermissionIndex" of a change
  bool set_means_true;  // a set bit means TRUE
  bool is_int = false;  // held as a 32-bit BOOL; the other switches are bools
};

/// The switches of permission type 1 (gray, read only), 2 (personal) or 4 (private); empty for another type.
std::span<const PermissionFlag> PermissionFlagsOf(BYTE type);

/// A new record of the type's switches as `value` gives them.
ComPtr<IMVData> FlagsFromValue(BYTE type, DWORD value);

/// The changes that make the server's bits say what `flags` says: one record
/// {"wPermissionIndex", "cOPerateType"} per switch of the type that `flags` holds,
/// in table order; empty for a type that cannot be set. Null when a switch of the type is held as another kind.
ComPtr<IMVArray> ChangesFromFlags(BYTE type, IMVDataRead* flags);
