#pragma once
// Numbered flags that the server keeps per user: reading some flags of a user
// (0x109, and its twin with the extended reply that nothing sends), setting one of
// the user's own (0x138), and reading which of a list are set for the user (0x187).

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace CsFlags {

/// What a reply lists per flag.
inline constexpr DWORD kResultIds = 1;
inline constexpr DWORD kResultValues = 2;
inline constexpr DWORD kResultIdsAndValues = 3;

/// The user's level, which the relation actions read.
inline constexpr DWORD kLevelFlag = 0x2803;
/// The @me page's filter, kept on the server beside its setting.
inline constexpr DWORD kAtMeFilterFlag = 0x402;

inline constexpr Key<DWORD> kResultType{u"dwResultType"};
inline constexpr Key<DWORD> kLastFlagId{u"dwLastFlagId"};
inline constexpr Key<DWORD> kFlagId{u"dwFlagId"};
inline constexpr Key<BYTE> kFlagValue{u"cFlagValue"};
inline constexpr Key<BYTE> kOperType{u"cOperType"};
inline constexpr Key<ComPtr<IMVArray>> kFlagIds{u"adwFlagIds"};
/// In the extended reply's records; one byte on the wire despite its name.
inline constexpr Key<BYTE> kExtFlagValue{u"dwFlagValue"};
inline constexpr Key<DWORD> kCurValue{u"dwCurValue"};
inline constexpr Key<DWORD> kValue1{u"dwValue1"};
inline constexpr Key<DWORD> kValue2{u"dwValue2"};

}  // namespace CsFlags

namespace Cs0x109 {

inline constexpr WORD kSubCmd = 0x109;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  explicit CCsJob(IMVData* scene) { SetSceneData(scene); }
  /// Asks for the value of the level flag of `to_uin`: "arrResultData" of "cFlagValue".
  HRESULT SendSubCmd0x109(DWORD to_uin, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x109

namespace Cs0x109Ext {

/// The 0x109 request with the extended reply: per flag its value, current value and two more.
class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

/// Held beside the 0x109 job; it has no send operation.
class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  explicit CCsJob(IMVData* scene) { SetSceneData(scene); }
};

}  // namespace Cs0x109Ext

namespace Cs0x138 {

inline constexpr WORD kSubCmd = 0x138;
/// "cOperType" as the @me page sends it: 1 when its filter box is ticked.
inline constexpr BYTE kFilterTicked = 1;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// Sends also without a callback; its reply then reaches nobody.
  HRESULT SendSubCmd0x138(DWORD flag_id, BYTE oper_type, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x138

namespace Cs0x187 {

inline constexpr WORD kSubCmd = 0x187;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsBatJobV {
 public:
  /// The @me page's flags that are set, in "adwFlagIds" of the result record;
  /// kResultRefusedByServer with an empty record when the server refuses. E_FAIL
  /// while a request is under way: callers are not joined.
  HRESULT FetchFlags(IMVCallbackKey* callback, DWORD* cookie, IMVData* scene);

 protected:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) override;

 private:
  HRESULT SendSubCmd0x187(IMVData* scene);
};

}  // namespace Cs0x187
