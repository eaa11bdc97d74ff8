#pragma once
// Praising a message (0x11b4) and taking the praise back (0x11b3). Both name the
// message by its parent and root ids with their senders.

#include "net/api/cs_sub_job.h"
#include "net/api/praise/praise_verifier.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/corekit/mv_string.h"

namespace CsPraise {

inline constexpr Key<DWORD> kParentSenderUin{u"dwParentSenderUin"};
inline constexpr Key<UINT64> kParentId{u"ddwParentID"};
inline constexpr Key<DWORD> kRootSenderUin{u"dwRootSenderUin"};
inline constexpr Key<UINT64> kRootId{u"ddwRootID"};
/// The server's reason, on a refusal.
inline constexpr Key<std::u16string> kErrorCode{u"cstErrorCode"};
/// The code a reason ends with: the decimal number after its last comma (the whole text without one), blanks
/// before it skipped; 0 when no digit follows.
DWORD RefusalCode(std::u16string_view reason);
/// "cResult" values whose text has a two-byte length (the server asks the user to verify,
/// or to verify again); other refusals use one byte.
inline constexpr BYTE kResultVerify = 0x68;
inline constexpr BYTE kResultVerifyAgain = 0x69;

/// The message that a praise is about.
struct Target {
  DWORD parent_sender = 0;
  UINT64 parent_id = 0;
  DWORD root_sender = 0;
  UINT64 root_id = 0;
};

/// The request and reply bodies of both; `praise` tells them apart.
class CPraiseCodec : public CSKCmdCodecBase {
 protected:
  explicit CPraiseCodec(bool praise) : praise_(praise) {}
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  bool praise_;
};

}  // namespace CsPraise

namespace Cs0x11b4 {

inline constexpr WORD kSubCmd = 0x11b4;

class CCsCodec final : public CsPraise::CPraiseCodec {
 public:
  CCsCodec() : CPraiseCodec(true) {}
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// On success the reply holds the praise's own "ddwTweetID", its "dwTime" and "dwUpdateSequence".
  HRESULT SendSubCmd0x11b4(DWORD parent_sender, UINT64 parent_id, DWORD root_sender, UINT64 root_id, CMVStringW ext,
                           ISkribPraiseVerifier* verifier, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x11b4

namespace Cs0x11b3 {

inline constexpr WORD kSubCmd = 0x11b3;

class CCsCodec final : public CsPraise::CPraiseCodec {
 public:
  CCsCodec() : CPraiseCodec(false) {}
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  HRESULT SendSubCmd0x11b3(DWORD parent_sender, UINT64 parent_id, DWORD root_sender, UINT64 root_id,
                           ISkribPraiseVerifier* verifier, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x11b3
