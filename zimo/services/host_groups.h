#pragma once
// The chat groups the user is in, from "groups.txt" in the user's folder: one group a
// line, "id|uin,uin,...|code|name" (the code, which users see, may be left out: it is
// the id then; the name, the rest of the line, may be left out too); a member written
// "~uin" is silenced in the group; blank lines, "#" comments and a second line of the same id are skipped. The file is
// read at each question, so a group joined during the run is known at once. Beside it, the host's group usage reports,
// written to the host's log.

#include <string>

#include "platform/services/host_groups.h"

namespace zimo {

ComPtr<IHostGroups> MakeHostGroups(std::string file);
ComPtr<IHostGroupReports> MakeHostGroupReports();

}  // namespace zimo
