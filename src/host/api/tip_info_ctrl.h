#pragma once
// The microblog block of the host's mini card: a buddy's newest message with its
// time, picture and marks, his counts, and praise, comment and rebroadcast links.
// The card's extension makes it through the core by the interface id, gives it the
// buddy and creates it under the card's frame. UI thread only.

#include "platform/lw/api/control.h"

struct ISkribTipInfoCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "DDD51C8C-BE13-4F3B-AF27-F5537E79C990"_guid;

  /// The buddy shown; before OnCreate.
  virtual HRESULT SetUin(DWORD uin) = 0;

 protected:
  ~ISkribTipInfoCtrl() = default;
};

inline constexpr CLSID CLSID_SkribTipInfoCtrl = "27259C4D-A0E8-497E-A2BC-4565D5B83885"_guid;
