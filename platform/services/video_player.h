#pragma once
// The host's video player: plays a shared video, or opens its page when it cannot.
// One object, made through the core by its class id (the interface id). UI thread.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct ISkribVideoPlayer : IUnknown {
  static constexpr GUID kIid = "FA3AE87D-7648-4C79-B5FC-BCD67D950770"_guid;

  /// Non-zero when the player can play now.
  virtual BOOL IsPlayerReady() = 0;
  /// Plays the video; `real_url` is the video itself, `player_url` its page.
  virtual HRESULT PlayInPlayer(BSTR title, BSTR player_url, BSTR real_url) = 0;
  /// Opens the video's page in the browser.
  virtual HRESULT OpenVideoPage(BSTR player_url) = 0;
  /// For the host: whether the player is there to play.
  virtual HRESULT SetPlayerReady(BOOL ready) = 0;
  /// Keeps what plays under a video's mini-picture address, for its preview.
  virtual HRESULT RegisterVideo(BSTR mini_pic_url, BSTR title, BSTR player_url, BSTR real_url) = 0;
  /// The control under which the next preview opens, and the message it shows.
  virtual HRESULT SetVideoPreviewAnchor(UINT64 msg_id, IUnknown* anchor) = 0;
  /// Opens the preview of the video's mini picture under the anchor.
  virtual HRESULT ShowVideoPreview(BSTR mini_pic_url) = 0;
  /// Closes the preview unless the pointer is on the anchor or on the preview.
  virtual HRESULT CheckVideoPreviewHover() = 0;

 protected:
  ~ISkribVideoPlayer() = default;
};
