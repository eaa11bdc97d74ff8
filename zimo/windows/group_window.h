#pragma once
// The host's window of one chat group: its name, code and members. Each member row
// asks the extension managers' member-icon point for its icon (shown behind the name,
// its tip from the point, a click handed back to the object that gave it) and offers
// the buddy menu's entries on a right click. Once the members are listed the window
// tells the group-event listeners (event 24 with the group id); the plug-in asks for a
// member's icon again through the core's notification. The main panel's "More" menu
// lists the user's groups and opens their windows, each once. UI thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

struct ILWMenu;

namespace zimo {

class CHostCore;

class GroupWindow {
 public:
  GroupWindow(CHostCore* core, DWORD group_id);
  ~GroupWindow();
  GroupWindow(const GroupWindow&) = delete;
  GroupWindow& operator=(const GroupWindow&) = delete;

  /// Builds and shows the window beside `owner` (may be null); false for a group the host
  /// does not know or a skin without the window.
  bool Open(ILWWindow* owner);
  void Close();
  bool IsOpen() const;
  ILWWindow* window() const;
  DWORD group_id() const;

  /// Asks the icon of `uin` again; `kind` "default" or "timestamp".
  void Refresh(DWORD uin, std::u16string_view kind);
  /// What a member row shows now, for tests: its icon's picture (empty: none) and time stamp.
  std::u16string IconOf(DWORD uin) const;
  DWORD TimeStampOf(DWORD uin) const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

/// The group windows that the main panel's "More" menu opens.
class GroupWindows {
 public:
  explicit GroupWindows(CHostCore* core) : core_(core) {}
  ~GroupWindows();
  GroupWindows(const GroupWindows&) = delete;
  GroupWindows& operator=(const GroupWindows&) = delete;

  /// One entry a group the user is in, named by AppendMenuItems and known to Choose.
  void AppendMenuItems(ILWMenu* menu);
  /// Opens (or brings forward) the group of a chosen entry; false for another entry.
  bool Choose(std::u16string_view entry, ILWWindow* owner);
  /// The window of the group, made and shown on first use; null when it cannot be.
  GroupWindow* Open(DWORD group_id, ILWWindow* owner);
  void CloseAll();

 private:
  CHostCore* core_;
  std::map<DWORD, std::unique_ptr<GroupWindow>> windows_;
};

}  // namespace zimo
