#pragma once
// Options by number, kept in the profile's settings database. Options read with a
// context object (a non-zero parameter) live for the run only.

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/services/host_value_service.h"

namespace zimo {

class ProfileDb;

ComPtr<IHostValueService> MakeHostValueService(std::shared_ptr<ProfileDb> db);

}  // namespace zimo
