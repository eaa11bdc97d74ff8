#pragma once
// The "My tags" window that the tag in the panel's header opens, beside the panel: the
// user's own tags (the plug-in's tag strip) over the plug-in's panel of tags to take.
// A tag taken there is added to the user's list on the server and shows in the strip
// once the server has it; a tag the user has already, or one over the limit, is
// refused with the panel's own message, and whatever else fails says so. The strip
// offers no way to take a tag off the list. UI thread only.

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

struct IMVCore;

namespace zimo {

class MyTagsWindow {
 public:
  static constexpr char16_t kTitle[] = u"My tags";

  explicit MyTagsWindow(IMVCore* core);
  ~MyTagsWindow();
  MyTagsWindow(const MyTagsWindow&) = delete;
  MyTagsWindow& operator=(const MyTagsWindow&) = delete;

  /// Opens the window over `owner` with its top left corner at `at` (a screen point), or brings the open one to
  /// the front; null when it cannot be made.
  ILWWindow* Open(ILWWindow* owner, POINT at);
  /// The window while it is open, else null.
  ILWWindow* Shown() const;
  void Close();

 private:
  struct State;
  IMVCore* core_;
  std::shared_ptr<State> state_;
};

}  // namespace zimo
