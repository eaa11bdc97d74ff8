#pragma once
// The host's video player: plays a shared video, or opens its page when it cannot.
// One object, made through the core by its class id (the interface id). UI thread.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IHostVideoPlayer : IUnknown {
  static constexpr GUID kIid = "FA3AE87D-7648-4C79-B5FC-BCD67D950770"_guid;

  /// Non-zero when the player can play now.
  virtual BOOL IsPlayerReady() = 0;
  /// Plays the video; `real_url` is the video itself, `player_url` its page.
  virtual HRESULT PlayInPlayer(BSTR title, BSTR player_url, BSTR real_url) = 0;
  /// Opens the video's page in the browser.
  virtual HRESULT OpenVideoPage(BSTR player_url) = 0;
  /// For the host: whether the player is there to play.
  virtual HRESULT SetPlayerReady(BOOL ready) = 0;

 protected:
  ~IHostVideoPlayer() = default;
};
