#pragma once
// The chat groups the user is in, from "groups.txt" in the user's folder: one group a
// line, "id|uin,uin,..."; blank lines and "#" comments are skipped. The file is read
// at each question, so a group joined during the run is known at once.

#include <string>

#include "platform/services/host_groups.h"

namespace zimo {

ComPtr<IHostGroups> MakeHostGroups(std::string file);

}  // namespace zimo
