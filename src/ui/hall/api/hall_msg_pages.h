#pragma once
// The message pages that the halls show as tabs and the page manager opens as
// pages of their own. Each is made by its interface id; ManualUpdate is the
// refresh a hall passes on to the page of its tab shown (the second value is
// not read). UI thread only.

#include "platform/lw/api/control.h"

/// A hall's message page; the pages share their slots and differ by id alone.
template <GUID Iid>
struct ISkribHallMsgPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = Iid;
  virtual HRESULT ManualUpdate(BOOL do_update, BOOL force) = 0;

 protected:
  ~ISkribHallMsgPageCtrl() = default;
};

/// The newest messages of the area of the init record ("strCountry", "strProvince",
/// "strCity" as code texts), for the user's own place.
using ISkribAroundPageCtrl = ISkribHallMsgPageCtrl<"EDCE41A8-920C-4AF3-A65D-C84500FE0D0E"_guid>;

/// The host friends' newest messages.
using ISkribBuddyNewestMsgPageCtrl = ISkribHallMsgPageCtrl<"62D5A5F5-6C43-42F7-9E13-DFB64A913B0C"_guid>;

/// The broadcasts hot now, ranked by their hot value.
using ISkribHotMsgPageCtrl = ISkribHallMsgPageCtrl<"1A747D91-0729-4F95-B905-2DF42BF8F335"_guid>;

/// One micro-channel's messages under a row of channel tabs; "dwChannelID" of the
/// init record picks the channel.
using ISkribMicroChannelPageCtrl = ISkribHallMsgPageCtrl<"88AD7CB7-C39F-4C58-A2B7-67CE31E48DE8"_guid>;

/// The newest public messages, for a look around without following anybody.
using ISkribJustLookingPageCtrl = ISkribHallMsgPageCtrl<"60E78D0E-F597-46B0-97F7-A0ED9466A5E0"_guid>;

inline constexpr CLSID CLSID_JustLookingPageCtrl = ISkribJustLookingPageCtrl::kIid;
