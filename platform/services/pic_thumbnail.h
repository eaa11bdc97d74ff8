#pragma once
// The host's picture thumbnail: a small picture of a web address, fitted into its
// size, that tells its listeners of a click (kThumbnailClick). Made through the core
// by its interface id; set up before it is created under its parent. UI thread only.

#include <string_view>

#include "platform/lw/api/control.h"
#include "platform/lw/api/events.h"

struct IHostPicThumbnail : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "057E7D02-64AC-4EF3-A483-E4C2601DD73B"_guid;

  /// `url` is shown (fitted into `size` when `fit`); `full_url` is what a viewer would
  /// open; `text` (may be empty) is its tip. Only http and https addresses load.
  virtual HRESULT SetPicture(std::u16string_view url, BOOL fit, std::u16string_view full_url, std::u16string_view text,
                             SIZE size) = 0;

 protected:
  ~IHostPicThumbnail() = default;
};

/// The control event of a click on the picture.
inline constexpr DWORD kThumbnailClick = ToId(ControlEvent::kOwnFirst) + 1;
