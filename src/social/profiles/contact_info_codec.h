#pragma once
// The bytes of the profile sub-commands of command 0x164 and 0x165: the batch
// profile fetch (0xf803, also used for head URLs) and the own profile edit
// (0xf7a4). A new codec serves each request.

#include "net/api/sk_cmd_codec_base.h"

namespace ContactInfo {

inline constexpr WORD kCsCmdProfiles = 0x164;
inline constexpr WORD kSubCmdFetch = 0xf803;
inline constexpr WORD kSubCmdModify = 0xf7a4;

inline constexpr Key<WORD> kCutLen{u"wCutLen"};
inline constexpr Key<ComPtr<IMVArray>> kUins{u"arrUin"};
inline constexpr Key<ComPtr<IMVArray>> kFieldList{u"arrFieldList"};
inline constexpr Key<WORD> kInfoLen{u"wSkribInfoLen"};
inline constexpr Key<WORD> kInfoNum{u"wSkribInfoNum"};
inline constexpr Key<bool> kSaveFlag{u"bSaveFlag"};
inline constexpr Key<MVBuffer> kVerifyBuf{u"bufVarified"};
inline constexpr Key<MVBuffer> kSign{u"bufSign"};
inline constexpr Key<MVBuffer> kExt{u"bufExt"};
inline constexpr Key<DWORD> kReserved{u"dwReserved"};

class CContactInfoCodec final : public CSKCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  void DecodeUsers();
};

}  // namespace ContactInfo
