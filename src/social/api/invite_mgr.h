#pragma once
// Invitations to join the microblog, from the user to contacts: sent 80 a
// request, one request after the other, under one cookie. A service of the
// plug-in; UI thread only.

#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace InviteKey {
/// A recipient: the contact, and the kind of invitation (the invite page sends 3).
inline constexpr Key<DWORD> kRecvUin{u"dwRecvUin"};
inline constexpr Key<DWORD> kFlag{u"dwFlag"};
/// The reply: 0 sent; 1 refused for "cReason"; others refused.
inline constexpr Key<BYTE> kResult{u"cSendInvitationResult"};
inline constexpr Key<DWORD> kReason{u"cReason"};
}  // namespace InviteKey

/// Recipients of one request, at most.
inline constexpr DWORD kInvitesPerRequest = 80;

struct ISkribInviteMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "1F93FE4F-C6F7-4444-8577-8DF87AE9E265"_guid;

  /// Sends to every recipient of `recipients`, which it empties as it goes. The
  /// callback (may be null) hears once: (-2, cookie, last reply) when all went,
  /// -3 with the refusing reply (or the last good one when a request could not be
  /// sent), -5 and no record. S_OK sent; E_INVALIDARG no array; E_FAIL empty or not sent.
  virtual HRESULT SendInvitation(IMVArray* recipients, IMVCallbackKey* callback, DWORD reserved) = 0;

 protected:
  ~ISkribInviteMgr() = default;
};
