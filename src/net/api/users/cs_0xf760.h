#pragma once
// Whether the user's rights are limited at login: not at all, as a whole for a
// reason with a text to show, or for single operations. Every valid answer is
// kept as the login permission record, where the permission queries read it.

#include "core/users/api/permission_api.h"
#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0xf760 {

inline constexpr WORD kSubCmd = 0xf760;

/// "cResult", which is also the permission type.
inline constexpr BYTE kNotLimited = 0;
inline constexpr BYTE kLimitedForReason = 1;
inline constexpr BYTE kLimitedOperations = 2;

/// Records of "cLimitOptType" and "dwLimitOpt".
inline constexpr Key<ComPtr<IMVArray>> kLimitData{u"arrLimitData"};
inline constexpr Key<BYTE> kLimitOptType{u"cLimitOptType"};
inline constexpr Key<DWORD> kLimitOpt{u"dwLimitOpt"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  explicit CCsJob(IMVData* scene) { SetSceneData(scene); }
  HRESULT SendSubCmd0xf760(IMVCallbackKey* callback, DWORD* cookie);

 protected:
  HRESULT OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) override;
};

}  // namespace Cs0xf760
