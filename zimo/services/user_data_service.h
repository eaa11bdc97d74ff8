#pragma once
// The data store of the profile's user: sections of records by 32-bit key, read
// from the user-data database when first opened and written back on Save and when
// the host stops.

#include <functional>

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/services/user_data_service.h"

namespace zimo {

class ProfileDb;

/// The service and its writer, kept by the host.
struct UserDataStore {
  ComPtr<IUserDataService> service;
  /// Writes every open section; the host calls it last at shut-down.
  std::function<void()> save_all;
};

UserDataStore MakeUserDataService(const std::shared_ptr<ProfileDb>& db);

}  // namespace zimo
