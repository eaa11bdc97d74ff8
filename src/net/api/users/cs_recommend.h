#pragma once
// Recommended users, with the reasons they are recommended for (0x19d and 0x1d2).
// The requests are a block of TLVs that the send operations assemble.

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace CsRecommend {

/// What the recommendation manager asks for.
inline constexpr DWORD kKindRich = 16;
inline constexpr DWORD kKindReasons = 101;

inline constexpr Key<WORD> kRspNum{u"wRspNum"};
inline constexpr Key<WORD> kRecLen{u"wRecLen"};
inline constexpr Key<bool> kRichInfo{u"bRichInfo"};
inline constexpr Key<BYTE> kReasonNum{u"cReasonNum"};
inline constexpr Key<WORD> kReason{u"wReason"};
/// Records of "dwReasonType" and, for types 1 to 6, "wNum" and "arrReasonUin".
inline constexpr Key<ComPtr<IMVArray>> kReasons{u"arrReason"};
inline constexpr Key<DWORD> kReasonType{u"dwReasonType"};
inline constexpr Key<WORD> kNum{u"wNum"};
inline constexpr Key<ComPtr<IMVArray>> kReasonUins{u"arrReasonUin"};

/// Reason types whose value lists uins; other types are skipped by their length.
inline constexpr BYTE kFirstUinReason = 1;
inline constexpr BYTE kLastUinReason = 6;

/// Reads the result records of both replies; `word_length` tells a reason's length head.
class CRecommendCodec : public CSKCmdCodecBase {
 protected:
  bool DecodeReason(IMVArray* reasons, bool word_length);
};

}  // namespace CsRecommend

namespace Cs0x19d {

inline constexpr WORD kSubCmd = 0x19d;

class CCsCodec final : public CsRecommend::CRecommendCodec {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// With `rich`, each result record also carries its reasons.
  HRESULT SendSubCmd0x19d(DWORD kind, BOOL rich, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x19d

namespace Cs0x1d2 {

inline constexpr WORD kSubCmd = 0x1d2;

class CCsCodec final : public CsRecommend::CRecommendCodec {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  HRESULT SendSubCmd0x1d2(DWORD kind, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x1d2
