#pragma once
// The host's roaming options: numbered settings that the host keeps in step with
// its servers. Options owned by an extension (IMVAdvConfigExt, registered without a
// filter) are read and written through it, and what it uploads is kept in the
// profile's "roaming" table, the host's copy of the servers' one; the others live in
// the profile's options table. UI thread only.

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/services/host_value_service.h"

namespace zimo {

class ExtensionRegistry;
class ProfileDb;

/// The option service; `owners` is where the owners of options are listed.
ComPtr<IHostValueService> MakeHostValueService(const std::shared_ptr<ProfileDb>& db, const ExtensionRegistry* owners);
/// Every owner's full upload into the roaming table.
void UploadRoamingOptions(const ExtensionRegistry& owners, ProfileDb& db);
/// Hands the roaming table to every owner as a download.
void ApplyRoamingDownload(const ExtensionRegistry& owners, ProfileDb& db);

}  // namespace zimo
