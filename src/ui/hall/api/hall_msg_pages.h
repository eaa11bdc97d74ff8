#pragma once
// The message pages that the halls show as tabs and the page manager opens as
// pages of their own. Each is made by its interface id; ManualUpdate is the
// refresh a hall passes on to the page of its tab shown (the second value is
// not read). UI thread only.

#include "platform/lw/api/control.h"

/// The newest messages of the area of the init record ("strCountry", "strProvince",
/// "strCity" as code texts), for the user's own place.
struct ISkribAroundPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "EDCE41A8-920C-4AF3-A65D-C84500FE0D0E"_guid;
  virtual HRESULT ManualUpdate(BOOL do_update, BOOL force) = 0;

 protected:
  ~ISkribAroundPageCtrl() = default;
};

/// The host friends' newest messages.
struct ISkribBuddyNewestMsgPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "62D5A5F5-6C43-42F7-9E13-DFB64A913B0C"_guid;
  virtual HRESULT ManualUpdate(BOOL do_update, BOOL force) = 0;

 protected:
  ~ISkribBuddyNewestMsgPageCtrl() = default;
};

/// The broadcasts hot now, ranked by their hot value.
struct ISkribHotMsgPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "1A747D91-0729-4F95-B905-2DF42BF8F335"_guid;
  virtual HRESULT ManualUpdate(BOOL do_update, BOOL force) = 0;

 protected:
  ~ISkribHotMsgPageCtrl() = default;
};

/// One micro-channel's messages under a row of channel tabs; "dwChannelID" of the
/// init record picks the channel.
struct ISkribMicroChannelPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "88AD7CB7-C39F-4C58-A2B7-67CE31E48DE8"_guid;
  virtual HRESULT ManualUpdate(BOOL do_update, BOOL force) = 0;

 protected:
  ~ISkribMicroChannelPageCtrl() = default;
};

/// The newest public messages, for a look around without following anybody.
struct ISkribJustLookingPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "60E78D0E-F597-46B0-97F7-A0ED9466A5E0"_guid;
  virtual HRESULT ManualUpdate(BOOL do_update, BOOL force) = 0;

 protected:
  ~ISkribJustLookingPageCtrl() = default;
};

inline constexpr CLSID CLSID_JustLookingPageCtrl = ISkribJustLookingPageCtrl::kIid;
