#pragma once
// Notices that the servers push through the host: relation changes, registration
// and invitation notices, reminders and yellow-bar notices, newest messages of
// buddies. The host fires them on its UI thread; listeners answer S_OK.

#include <set>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IMVArray;
struct IMVData;

struct ISkribPushNotifyEvt : IUnknown {
  static constexpr GUID kIid = "881BB52F-1D33-4677-AF32-050D2DB9A9B5"_guid;

  /// `actor` started (add non-zero) or stopped following the users of `targets`.
  virtual HRESULT OnNewFansPush(DWORD add, DWORD reserved, DWORD actor, const std::set<DWORD>* targets) = 0;
  /// The user's microblog was opened; `notices` holds records of "wtype" and "strMsg".
  virtual HRESULT OnRegisterNotice(DWORD reserved1, DWORD reserved2, DWORD reserved3, IMVArray* notices,
                                   DWORD reserved4) = 0;
  /// Reminders: records with "wReason" in each array.
  virtual HRESULT OnSKMsgNotify(DWORD reserved, IMVArray* reasons, IMVArray* notices) = 0;
  /// A notice for the yellow bar: "YellowBar_arrNodeInfo" with text and style nodes.
  virtual HRESULT OnYellowBarNotify(IMVData* notice) = 0;
  /// Somebody invites the user to open a microblog.
  virtual HRESULT OnInviteNotice(DWORD inviter, BSTR code, BSTR title, BSTR content, BSTR url) = 0;
  /// A push meant for the web pages.
  virtual HRESULT OnServerPush(IMVData* push) = 0;
  virtual HRESULT OnReserved() = 0;
  /// The newest messages of these buddies have just been fetched.
  virtual HRESULT OnNewestMsgPush(IMVArray* uins) = 0;

 protected:
  ~ISkribPushNotifyEvt() = default;
};

/// A base for listeners that handle a few of the pushes: the rest answer S_OK.
template <class Base = ISkribPushNotifyEvt>
struct SkribPushNotifyDefaults : Base {
  HRESULT OnNewFansPush(DWORD, DWORD, DWORD, const std::set<DWORD>*) override { return S_OK; }
  HRESULT OnRegisterNotice(DWORD, DWORD, DWORD, IMVArray*, DWORD) override { return S_OK; }
  HRESULT OnSKMsgNotify(DWORD, IMVArray*, IMVArray*) override { return S_OK; }
  HRESULT OnYellowBarNotify(IMVData*) override { return S_OK; }
  HRESULT OnInviteNotice(DWORD, BSTR, BSTR, BSTR, BSTR) override { return S_OK; }
  HRESULT OnServerPush(IMVData*) override { return S_OK; }
  HRESULT OnReserved() override { return S_OK; }
  HRESULT OnNewestMsgPush(IMVArray*) override { return S_OK; }
};
