#pragma once
// The video picture inside a message: 122 x 92, the video's small picture with a
// play mark, a downloading mark while the picture comes. A click plays the video in
// the host's player, or opens its page when the player cannot play; a right click
// offers to play, to copy the link and to report. Set the video's data, then
// LoadThumbnail. UI thread.

#include "platform/com/bstr.h"
#include "platform/lw/api/control.h"

inline constexpr LONG kVideoThumbWidth = 122;
inline constexpr LONG kVideoThumbHeight = 92;

struct ISKVideoThumbnailCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "BEA593C1-A604-4B0C-AD25-633950A5C0DD"_guid;

  virtual HRESULT SetTitle(BSTR title) = 0;
  virtual HRESULT GetTitle(BSTR* out) = 0;
  virtual HRESULT SetMiniPicUrl(BSTR url) = 0;
  virtual HRESULT GetMiniPicUrl(BSTR* out) = 0;
  virtual HRESULT SetPlayerUrl(BSTR url) = 0;
  virtual HRESULT GetPlayerUrl(BSTR* out) = 0;
  virtual HRESULT SetRealUrl(BSTR url) = 0;
  virtual HRESULT GetRealUrl(BSTR* out) = 0;
  virtual HRESULT SetMsgId(UINT64 id) = 0;
  virtual HRESULT GetMsgId(UINT64* out) = 0;
  virtual HRESULT SetSenderUin(DWORD uin) = 0;
  virtual HRESULT GetSenderUin(DWORD* out) = 0;
  /// Sizes the control and shows the picture, or starts its download.
  virtual HRESULT LoadThumbnail() = 0;
  virtual HRESULT ShowDownloading(BOOL show) = 0;

 protected:
  ~ISKVideoThumbnailCtrl() = default;
};

inline constexpr CLSID CLSID_SKVideoThumbnailCtrl = "189021E7-44B9-4739-997E-71371ACBC208"_guid;

/// Plays a video in the host's player, or opens its page when the player cannot play.
void PlayVideo(BSTR title, BSTR player_url, BSTR real_url);
