#pragma once
// Small facts about users for the publishing and people views: the user's recent
// contacts (0x1085), whether a private message to a uin is allowed (0x1070), and one
// text per user for a list of uins (0x257).

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0x1085 {

inline constexpr WORD kSubCmd = 0x1085;
inline constexpr BYTE kContactCount = 20;

inline constexpr Key<DWORD> kSeq{u"dwSeq"};
/// Records of "dwUin", "dwLastContactTime" and "wContactCnt".
inline constexpr Key<ComPtr<IMVArray>> kContacts{u"arrContactorInfo"};
inline constexpr Key<DWORD> kLastContactTime{u"dwLastContactTime"};
inline constexpr Key<WORD> kContactCnt{u"wContactCnt"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  explicit CCsJob(IMVData* scene) { SetSceneData(scene); }
  /// The request carries `scene`.
  HRESULT SendSubCmd0x1085(IMVCallbackKey* callback, DWORD* cookie, IMVData* scene);
};

}  // namespace Cs0x1085

namespace Cs0x1070 {

inline constexpr WORD kSubCmd = 0x1070;

inline constexpr Key<DWORD> kSeq{u"dwSeq"};
/// 0 when private messages to the uin are allowed.
inline constexpr Key<BYTE> kPrivilegeFlag{u"cPrivilegeFlag"};
inline constexpr BYTE kAllowed = 0;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// The reply is read in full whatever its result.
  HRESULT SendSubCmd0x1070(DWORD uin, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x1070

namespace Cs0x257 {

inline constexpr WORD kSubCmd = 0x257;
/// The text that the people list shows under a user.
inline constexpr DWORD kFieldPeopleLine = 16;

/// Records of "dwUin" and, when the server had one, "wMsg".
inline constexpr Key<ComPtr<IMVArray>> kTexts{u"arrMsgCallback"};
inline constexpr Key<std::u16string> kMsg{u"wMsg"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// `uins` (DWORDs) is held by the request.
  HRESULT SendSubCmd0x257(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x257
