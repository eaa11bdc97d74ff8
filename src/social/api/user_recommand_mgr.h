#pragma once
// Users to recommend to the user for following, a few a call: friend
// recommendations and famous accounts fetched together from the server, handed
// out once their accounts are known, without those he follows or blocks, those
// the caller shows already, and those without account id or nick. A process-wide
// object of the plug-in (class id = interface id); UI thread only.

#include "core/api/singleton.h"
#include "net/api/reply_callback.h"

namespace RecommendKey {
/// The answer: the chosen users' records ("dwUin", "arrReason" ...), friends and
/// famous accounts in turn.
inline constexpr Key<ComPtr<IMVArray>> kUsers{u"arrUin"};
/// Set on a user's record once the account is known.
inline constexpr Key<BOOL> kDataReady{u"bDataReady"};
}  // namespace RecommendKey

struct ISkribUserRecommandMgr : IUnknown {
  static constexpr GUID kIid = "2EBB2DD2-0A60-4AF8-BA33-4F4F34A0997F"_guid;

  /// `shown`: records with "dwUin" of users not to give (may be null). The sink
  /// hears (-2, answer) once, or -3 when no answer could be made. S_OK answered
  /// already; S_FALSE the users are fetched first; E_FAIL without sink.
  virtual HRESULT GetRecommandUser(DWORD count, IMVArray* shown, ISkribReplyCallback* sink) = 0;

 protected:
  ~ISkribUserRecommandMgr() = default;
};

/// The process-wide object, made on first use; null without the singleton service.
inline ComPtr<ISkribUserRecommandMgr> GetUserRecommandMgr() {
  return Util::Core::GetSingleton<ISkribUserRecommandMgr>();
}
