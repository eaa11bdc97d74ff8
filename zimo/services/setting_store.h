#pragma once
// The plug-in's settings store: temporary values for the run, and settings kept in
// the profile's settings database and written at once.

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/services/setting_store.h"

namespace zimo {

class ProfileDb;

/// The one store of the run; `db` outlives it.
ComPtr<ISkribSettingStore> MakeSettingStore(const std::shared_ptr<ProfileDb>& db);

}  // namespace zimo
