#pragma once
// The host's helpers for roaming options: the record of one item's value as it
// travels to and from the servers, and the listeners of single items. UI thread.
//
//   AdvConfig::API::RegisterExtension(GUID_NULL, ids, 1, sink);   // hears item 66
//   ... fired with CreateTypedExtensionAgentMatch(66) as the matcher ...
//   AdvConfig::API::RemoveExtension(sink);                         // before the sink goes

#include <functional>

#include "platform/com/com_ptr.h"
#include "platform/corekit/export.h"
#include "platform/services/adv_config_ext.h"

struct IHostExtensionMatch;

namespace AdvConfig::API {

/// A new record holding item `id` with a switch value; TRUE on success.
COREKIT_EXPORT BOOL CodeServerData_BoolValue(WORD id, BOOL value, IMVData** out);
/// The same for a small number (one byte).
COREKIT_EXPORT BOOL CodeServerData_MinintValue(WORD id, BYTE value, IMVData** out);
/// Reads the value back; FALSE (and *out untouched) for a record of another item or
/// type, or a malformed one.
COREKIT_EXPORT BOOL DecodeServerData_BoolValue(WORD id, IMVData* record, BOOL* out);
COREKIT_EXPORT BOOL DecodeServerData_MinintValue(WORD id, IMVData* record, BYTE* out);

/// Lists `sink` as a listener of the `count` items `ids` at the IMVAdvConfigExt
/// extension point. `filter` is GUID_NULL. No reference is kept: the sink calls
/// RemoveExtension before it goes.
COREKIT_EXPORT BOOL RegisterExtension(REFGUID filter, const WORD* ids, DWORD count, IMVAdvConfigExt* sink);
COREKIT_EXPORT BOOL RemoveExtension(IMVAdvConfigExt* sink);

/// A listener that owns no item: it hands each change of a listened item to
/// `on_change` (item id, pointer to the new value) and answers the owners'
/// operations as a non-owner does.
COREKIT_EXPORT ComPtr<IMVAdvConfigExt> MakeValueChangeRelay(
    std::function<HRESULT(WORD id, const void* value)> on_change);

}  // namespace AdvConfig::API

namespace Util::Extension {

/// The filter of entries that listen to one numbered thing (an item, a type).
inline constexpr GUID kTypedExtensionFilter = "903A24B0-8352-4ECF-BA11-BCFC8F0F898C"_guid;

/// A matcher that keeps only the entries listed for `type`; null without memory.
COREKIT_EXPORT ComPtr<IHostExtensionMatch> CreateTypedExtensionAgentMatch(DWORD type);

}  // namespace Util::Extension
