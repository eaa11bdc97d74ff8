#pragma once
// The configuration tree of the profile's user. Each top-level section is one
// record tree, read from the configuration database when first asked for and
// written back when the host stops.

#include <functional>

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/services/user_config_store.h"

namespace zimo {

class ProfileDb;

struct UserConfigStore {
  ComPtr<IUserConfigStore> service;
  /// Writes every section that was opened; the host calls it last at shut-down.
  std::function<void()> save_all;
};

UserConfigStore MakeUserConfigStore(const std::shared_ptr<ProfileDb>& db);

}  // namespace zimo
