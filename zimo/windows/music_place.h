#pragma once
// The host's place for the plug-in's mini music player: a bar under the main panel.
// When the plug-in needs a player and none shows (NotifyExtension on
// kPluginControlPoint for kMusicPlaceConsumer with the player's name), the bar asks
// the point's objects for the player's control under itself and shows while the
// control lives there; a player that already shows elsewhere stays there and the
// bar stays away. UI thread only.
//
//   zimo::MusicPlace music(core, panel_window);   // listens from now on
//   music.Close();                                // with the panel

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

struct IMVCore;

namespace zimo {

class MusicPlace {
 public:
  /// `core` may be null; the bar opens under `panel`.
  MusicPlace(IMVCore* core, ILWWindow* panel);
  ~MusicPlace();
  MusicPlace(const MusicPlace&) = delete;
  MusicPlace& operator=(const MusicPlace&) = delete;

  /// Stops listening and closes the bar with the player in it.
  void Close();
  /// The bar while it holds the player, or null.
  ILWWindow* bar() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zimo
