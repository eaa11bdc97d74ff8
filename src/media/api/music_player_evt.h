#pragma once
// What the client's music player tells the rest of the client. Listeners register
// with the host's extension registry and hear the events in registration order.
// UI thread only.

#include "platform/com/unknown.h"

struct ISkribMusicPlayerEvt : IUnknown {
  static constexpr GUID kIid = "825124B1-61CE-44DF-BD80-AE4AE83E300C"_guid;

  /// Music was asked to play while no mini player shows.
  virtual HRESULT OnNotifyPlayMusic() = 0;
  /// The player component cannot be made; listeners offer the user its repair.
  virtual HRESULT OnShowRepairMusicdllTips() = 0;

 protected:
  ~ISkribMusicPlayerEvt() = default;
};
