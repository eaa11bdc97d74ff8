#pragma once
// One user's profile: account id, nick, flags and the optional fields a mask
// selects. A successful reply is saved as the user's record before the callers hear.

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0xf7e1 {

inline constexpr WORD kSubCmd = 0xf7e1;

/// Bits of "dwUserInfoFlags": what the request asks for and what the reply brought.
inline constexpr DWORD kHeadUrl = 0x1;
inline constexpr DWORD kIntroduction = 0x2;
inline constexpr DWORD kBirthday = 0x4;
inline constexpr DWORD kGender = 0x8;
inline constexpr DWORD kLocation = 0x10;
inline constexpr DWORD kFansCount = 0x20;
inline constexpr DWORD kIdolCount = 0x40;
inline constexpr DWORD kMessageCount = 0x80;
inline constexpr DWORD kIdentification = 0x100;
inline constexpr DWORD kAllowPictures = 0x200;
inline constexpr DWORD kIsIdol = 0x400;
inline constexpr DWORD kIsFan = 0x800;
inline constexpr DWORD kIsBlocked = 0x1000;
inline constexpr DWORD kTags = 0x2000;
/// The three counts, as the buddies' manager asks for them.
inline constexpr DWORD kCounts = kFansCount | kIdolCount | kMessageCount;

inline constexpr Key<DWORD> kUserInfoFlags{u"dwUserInfoFlags"};
inline constexpr Key<DWORD> kFlag1{u"dwFlag1"};
inline constexpr Key<DWORD> kFlag2{u"dwFlag2"};
inline constexpr Key<std::u16string> kHeadUrlText{u"strHeadUrl"};
inline constexpr Key<bool> kAllowSendPic{u"AllowSendPic"};
/// Records of "ddwTagID", "cTagStatus" and "strTagContent".
inline constexpr Key<UINT64> kTagId{u"ddwTagID"};
inline constexpr Key<BYTE> kTagStatus{u"cTagStatus"};
inline constexpr Key<std::u16string> kTagContent{u"strTagContent"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  bool DecodeTlv(BYTE type, DWORD* arrived);
  /// The tag list of one TLV's value; false when it breaks off.
  bool DecodeTags(CMVCommPack& from);
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// `mask`: the optional fields wanted. On failure the reply carries the asked "dwUin".
  HRESULT SendSubCmd0xf7e1(DWORD uin, DWORD mask, IMVCallbackKey* callback, DWORD* cookie);

 protected:
  HRESULT OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) override;
};

}  // namespace Cs0xf7e1
