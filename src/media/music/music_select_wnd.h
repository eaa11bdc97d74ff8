#pragma once
// The window beside a message input's music button in which the user picks a piece:
// one web-kit view of the service's choosing page. It reports the piece chosen and
// when it goes away (ISkribMusicSelectEvt). Two kinds, for the popup input windows
// and for the home page's input box; the share manager owns one of each. UI thread.

#include <memory>

#include "platform/lw/api/geometry.h"

class IMusicSelectWnd {
 public:
  virtual ~IMusicSelectWnd() = default;
  /// Makes the window and its page; S_OK without a window from the layout.
  virtual HRESULT Create() = 0;
  /// Shows it beside `anchor` (screen) for input `id`, or hides it when shown for `id`.
  virtual HRESULT Show(DWORD id, BOOL show, RECT anchor) = 0;
  /// The home page's window loads its page again at its next show.
  virtual void SetReloadMark() = 0;
};

std::unique_ptr<IMusicSelectWnd> MakeMusicSelectWnd();
std::unique_ptr<IMusicSelectWnd> MakeHomeEmbedMusicPageWin();
