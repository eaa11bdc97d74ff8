#pragma once
// One page of the user's praises: for each, the praise's own message id and time
// and the ids of the message praised and of its root.

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0x105c {

inline constexpr WORD kSubCmd = 0x105c;
/// What the praise list asks for.
inline constexpr BYTE kPraisePageFlags = 0;
inline constexpr WORD kPraisePageCount = 70;

inline constexpr Key<WORD> kVersion{u"wVersion"};
inline constexpr Key<BYTE> kPageFlags{u"cPageFlags"};
inline constexpr Key<DWORD> kValidNum{u"dwValidNum"};
inline constexpr Key<WORD> kNum{u"wNum"};
/// Records of "ddwTweetID", "dwTime" and, when the server gave them, "ddwRootID" and "ddwParentID".
inline constexpr Key<ComPtr<IMVArray>> kInfo{u"stInfo"};
inline constexpr Key<UINT64> kRootId{u"ddwRootID"};
inline constexpr Key<UINT64> kParentId{u"ddwParentID"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  bool DecodeItem(IMVData* item);
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  HRESULT SendSubCmd0x105c(BYTE page_flags, WORD count, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x105c
