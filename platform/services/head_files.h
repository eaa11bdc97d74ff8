#pragma once
// The head pictures the host shows for its contacts and its chat groups, as files.
// The host says where they come from; without it every answer is empty. UI thread only.

#include <functional>
#include <string>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace Util::Contact {

/// The file of the head the host shows for `uin`; empty when it has none.
COREKIT_EXPORT std::u16string GetPublicHeadFile(DWORD uin);
/// The host's side: the files of its contacts' heads (empty: answers are empty again).
COREKIT_EXPORT void SetPublicHeadFiles(std::function<std::u16string(DWORD uin)> files);

}  // namespace Util::Contact

namespace Util::Group {

/// The file of the head the host shows for the group of `group_id`; `kind` 0 is the
/// group's own head, the only kind the host keeps (another kind is empty).
COREKIT_EXPORT std::u16string GetGroupHeadFile(DWORD group_id, DWORD kind);
/// The host's side: the files of its groups' heads.
COREKIT_EXPORT void SetGroupHeadFiles(std::function<std::u16string(DWORD group_id)> files);

}  // namespace Util::Group
