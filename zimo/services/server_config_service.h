#pragma once
// The server configuration files of the profile. A file that was never replaced
// is the one a new client gets; replacements are kept in the profile's database.

#include <memory>
#include <string_view>

#include "platform/com/com_ptr.h"
#include "platform/services/server_config_service.h"

namespace zimo {

class ExtensionRegistry;
class ProfileDb;

/// The table that the service keeps its replaced files in.
inline constexpr char kServerConfigSchema[] =
    "CREATE TABLE IF NOT EXISTS server_config(category INTEGER NOT NULL, id INTEGER NOT NULL, data BLOB NOT NULL, "
    "PRIMARY KEY(category, id));";

/// `db` holds kServerConfigSchema; `listeners` outlives the service's use.
ComPtr<IHostServerConfigService> MakeServerConfigService(std::shared_ptr<ProfileDb> db, ExtensionRegistry* listeners,
                                                         std::string_view file_server);

}  // namespace zimo
