#pragma once
// The news bar of the host's chat window with a buddy: the buddy's newest message
// with its time, buttons to rebroadcast and comment, and in its full kind previews of
// the message's pictures and videos. The buddies' newest-message manager makes it
// when the chat window asks, then the window holds it; it fills itself again while
// the message's pictures arrive. UI thread only.

#include "platform/lw/api/control.h"

/// The kinds of the bar.
inline constexpr DWORD kChatBarFull = 0;
inline constexpr DWORD kChatBarCompact = 1;

struct ISkribChatFrameCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "4D8D7D78-BB36-457E-8689-C381B7F62111"_guid;

  /// The buddy and the kind, before the bar is created; compact until told.
  virtual HRESULT SetBuddy(DWORD uin, DWORD kind) = 0;

 protected:
  ~ISkribChatFrameCtrl() = default;
};
