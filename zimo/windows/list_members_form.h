#pragma once
// The host's form for the plug-in's member windows, which no page of the plug-in
// opens by itself: the signed-in user's own lists in a drop-down, "Manage members"
// opening the list's member window, and "Pick members" opening the window over given
// members for a list not created yet, whose close reason and changes the form then
// shows. Opened from the main panel's "More" menu. UI thread only.

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

struct IMVCore;

namespace zimo {

class ListMembersForm {
 public:
  static constexpr char16_t kTitle[] = u"List members";

  explicit ListMembersForm(IMVCore* core);
  ~ListMembersForm();
  ListMembersForm(const ListMembersForm&) = delete;
  ListMembersForm& operator=(const ListMembersForm&) = delete;

  /// Builds the form in `window` and starts loading the lists; null when its layout fails.
  ILWWindow* Fill(ILWWindow* window);
  bool IsOpen() const;
  /// Lets go of the form and closes a member window it opened over given members.
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zimo
