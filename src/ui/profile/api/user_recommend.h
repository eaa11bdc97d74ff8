#pragma once
// A small card (130 x 70) that recommends one user: head, name, one badge, the reason
// and the relation buttons. Its owner hands it one recommendation at a time and hears
// kRecommendNickClicked, kRecommendHeadClicked, kRecommendFollowed and kRecommendUnfollowed,
// each with {"dwUin"}. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/wrapper.h"

struct ISkribUserRecommendCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "64E60C2A-5F37-41BE-9E13-BF0B5840A4BE"_guid;

  /// As if the card's follow button had been clicked.
  virtual HRESULT FollowUser() = 0;
  /// {"dwUin", "wReason" (1 a host contact), "arrReason" [{"dwReasonType", "wNum",
  /// "arrReasonUin"}]}. E_INVALIDARG without a record; S_FALSE when the card's uin is 0.
  virtual HRESULT SetRecommendData(IMVData* recommend) = 0;
  virtual DWORD GetUin() = 0;

 protected:
  ~ISkribUserRecommendCtrl() = default;
};
inline constexpr CLSID CLSID_SkribUserRecommendCtrl = "86B37B46-605B-44B4-87E3-044DD18B5F0F"_guid;

inline constexpr DWORD kRecommendNickClicked = 0x10001;
inline constexpr DWORD kRecommendHeadClicked = 0x10002;
inline constexpr DWORD kRecommendFollowed = 0x10003;
inline constexpr DWORD kRecommendUnfollowed = 0x10004;
inline constexpr LONG kRecommendCardWidth = 130;
inline constexpr LONG kRecommendCardHeight = 70;
