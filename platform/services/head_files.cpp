/*
 * Keeps one replaceable callback for contacts and one for groups; setters swap them, getters call
 * them afresh on each request and cache nothing.
 */
#include "platform/services/head_files.h"

#include <utility>

namespace {

// Built on first use, so a setter run during static initialisation still finds a constructed
// object.
std::function<std::u16string(DWORD)>& ContactHeads() {
  static std::function<std::u16string(DWORD)> files;
  return files;
}

std::function<std::u16string(DWORD)>& GroupHeads() {
  static std::function<std::u16string(DWORD)> files;
  return files;
}

}  // namespace

namespace Util::Contact {

// Zero never reaches the callback, and the emptiness test prevents std::bad_function_call.
std::u16string GetPublicHeadFile(DWORD uin) { return uin && ContactHeads() ? ContactHeads()(uin) : std::u16string(); }

void SetPublicHeadFiles(std::function<std::u16string(DWORD)> files) { ContactHeads() = std::move(files); }

}  // namespace Util::Contact

namespace Util::Group {

std::u16string GetGroupHeadFile(DWORD group_id, DWORD kind) {
  return group_id && kind == 0 && GroupHeads() ? GroupHeads()(group_id) : std::u16string();
}

void SetGroupHeadFiles(std::function<std::u16string(DWORD)> files) { GroupHeads() = std::move(files); }

}  // namespace Util::Group
