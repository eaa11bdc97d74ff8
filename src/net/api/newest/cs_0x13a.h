#pragma once
// Tells the server which host buddies the plug-in knows and up to which time, and
// gets back per buddy its account id, nick, reply flags and newer message ids. The
// buddies go 70 a request, smallest uin first, following the server's paging; what
// comes back is also written into the buddies' manager's records, and the callers
// hear once with everything.

#include "net/api/cs_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"
#include "timeline/api/uin_time_map.h"

namespace Cs0x13a {

inline constexpr WORD kSubCmd = 0x13a;
inline constexpr std::size_t kBuddiesPerRequest = 70;

/// Reasons: the buddies held, new users, and a newly added buddy (sent as a new user).
inline constexpr BYTE kReasonHeld = 1;
inline constexpr BYTE kReasonNewUsers = 2;
inline constexpr BYTE kReasonNewBuddy = 3;

inline constexpr Key<BYTE> kReason{u"cReason"};
inline constexpr Key<WORD> kReplyCount{u"wReplyCount"};
inline constexpr Key<bool> kOver{u"bOver"};
inline constexpr Key<DWORD> kNextUin{u"dwNextUin"};
inline constexpr Key<BYTE> kReplyFlags{u"cReplyFlags"};
/// The flag buffer of a request ("strExt" is a buffer there, a text in the reply).
inline constexpr Key<MVBuffer> kFlagBuffer{u"strExt"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  bool DecodeEntry(IMVData* entry);
};

class CCsJob final : public CSKCsBatJobV {
 public:
  explicit CCsJob(IMVData* scene) { SetSceneData(scene); }
  /// The result record: "cReason" as given, "arrResultData" of every reply,
  /// "wReplyCount" of the last, and the "strError" of a refusal.
  HRESULT FetchUser(BYTE reason, IMVCallbackKey* callback, DWORD* cookie);
  /// The flag buffer of `entries`: per buddy flagged in the flag map its uin and 1.
  void CodeFlagBuf(IMVArray* entries, MVBuffer* out) const;

 protected:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) override;

 private:
  HRESULT InternalFetchUser(BYTE reason, IMVCallbackKey* callback, DWORD* cookie);
  HRESULT SendData(BYTE reason);
  void UpdatePending(IMVData* reply, IMVData* request);

  UinTimeMap pending_;
  UinTimeMap flags_;
};

}  // namespace Cs0x13a
