#pragma once
// What the user does anywhere in the program, for what must give way to it: a
// floating card goes when another window opens, a button is pressed elsewhere, the
// wheel turns or a key goes down. UI thread only.

#include <functional>
#include <memory>

#include "platform/lw/api/export.h"
#include "platform/lw/api/geometry.h"

namespace Util::LW {

enum class Activity : DWORD {
  kWindowShown,
  kPress,
  kWheel,
  kKey,
  /// Told after kWindowShown when the window takes the focus: no popup, tip or menu.
  kFocusWindowShown,
};

/// Tells its handler of each activity, with the native id (GetHWND) of the window
/// it happened in, for as long as it lives. Needs the application to exist.
class LW_EXPORT ActivityWatch {
 public:
  using Handler = std::function<void(Activity, UINT_PTR window)>;
  explicit ActivityWatch(Handler handler);
  ~ActivityWatch();
  ActivityWatch(const ActivityWatch&) = delete;
  ActivityWatch& operator=(const ActivityWatch&) = delete;

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

/// True while a popup menu waits for the user's choice.
LW_EXPORT bool IsMenuOpen();

}  // namespace Util::LW
