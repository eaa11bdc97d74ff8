#pragma once
// Topics of the square page: information by topic ids (0xf743), ids by topic texts
// (0xf744), and the recommended topics fetched page by page until the server says
// the list is complete (0xf7ca).

#include "net/api/cs_job.h"
#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace CsTopic {

inline constexpr Key<UINT64> kTopicId{u"ddwTopicID"};
/// 0xf743 records: the text, followers and messages of a topic.
inline constexpr Key<ComPtr<IMVArray>> kTopicInfo{u"arrTopicInfo"};
inline constexpr Key<std::u16string> kHtText{u"strHtText"};
inline constexpr Key<DWORD> kFollowers{u"dwFavitorUserNum"};
inline constexpr Key<DWORD> kMessages{u"dwTwidTotalNum"};
/// 0xf744 records: "sHtText" and its "ddwTopicID".
inline constexpr Key<ComPtr<IMVArray>> kHtInfo{u"arrHtInfo"};
inline constexpr Key<std::u16string> kSText{u"sHtText"};
/// 0xf7ca: the topics of every page, and what each topic record may hold.
inline constexpr Key<ComPtr<IMVArray>> kTopics{u"arrTopic"};
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<BYTE> kHotValue{u"cHotValue"};
inline constexpr Key<std::u16string> kDescription{u"strDiscription"};
inline constexpr Key<std::u16string> kKeyWords{u"strKeyWords"};
inline constexpr Key<std::u16string> kIntroduction{u"strIntroduction"};
inline constexpr Key<BYTE> kOver{u"cOver"};
inline constexpr Key<DWORD> kNextPos{u"dwNextPos"};
inline constexpr Key<DWORD> kBegin{u"dwBegin"};

/// "cResult" of a reply that answered some of the asked topics only.
inline constexpr BYTE kResultPartly = 2;
/// "cResult" of a refusal with "strPrompt".
inline constexpr BYTE kResultPrompt = 1;

}  // namespace CsTopic

namespace Cs0xf743 {

inline constexpr WORD kSubCmd = 0xf743;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// `ids`: topic ids (UINT64), held by the request.
  HRESULT SendSubCmd0xf743(IMVArray* ids, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0xf743

namespace Cs0xf744 {

inline constexpr WORD kSubCmd = 0xf744;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// `texts`: topic texts (strings), held by the request.
  HRESULT SendSubCmd0xf744(IMVArray* texts, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0xf744

namespace Cs0xf7ca {

inline constexpr WORD kSubCmd = 0xf7ca;
inline constexpr WORD kTopicsPerPage = 10;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  bool DecodeTopic(IMVData* topic);
};

class CCsJob final : public CSKCsBatJobV {
 public:
  /// Every recommended topic, in "arrTopic" of the result record; kResultRefusedByServer
  /// with the pages gathered so far when the server refuses one.
  HRESULT FetchTopic(IMVCallbackKey* callback, DWORD* cookie);

 protected:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) override;

 private:
  HRESULT SendData();

  DWORD position_ = 0;
};

}  // namespace Cs0xf7ca
