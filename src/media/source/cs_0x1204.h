#pragma once
// The ids of messages with pictures around one message (0x1204): a page of at most
// 70, anchored at a message and its time, told which messages were viewed lately
// and on which page the viewer was opened.

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"

namespace Cs0x1204 {

inline constexpr WORD kSubCmd = 0x1204;
inline constexpr WORD kMaxIds = 70;

inline constexpr Key<DWORD> kToUin{u"dwToUin"};
inline constexpr Key<WORD> kReqNum{u"wReqNum"};
inline constexpr Key<DWORD> kFlag{u"dwFlag"};
inline constexpr Key<MVBuffer> kExt{u"bufExt"};
inline constexpr Key<BYTE> kPageFlag{u"cPageFlag"};
inline constexpr Key<DWORD> kPageTime{u"dwPageTime"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<MVBuffer> kHistory{u"bufTLVMsgTime"};
inline constexpr Key<MVBuffer> kScenario{u"bufScenarioTLV"};
// The reply.
inline constexpr Key<BYTE> kVer{u"cVer"};
inline constexpr Key<BYTE> kStorageFlag{u"cStorageFlag"};
inline constexpr Key<ComPtr<IMVArray>> kIdsAndTimes{u"arrMsgIdAndTime"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<WORD> kMsgType{u"wMsgType"};
inline constexpr Key<std::u16string> kDescripe{u"strMsgDescripe"};
inline constexpr Key<std::u16string> kError{u"strError"};
/// Bit 0 of "wMsgType": a recommended message.
inline constexpr WORD kRecommended = 0x1;

/// The scenario block: the page the viewer was opened on and its parameter.
MVBuffer ScenarioBlock(WORD scenario, DWORD param);
/// The viewed messages: a count, then id and time of each.
MVBuffer HistoryBlock(IMVArray* history);

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  HRESULT SendSubCmd0x1204(UINT64 anchor, DWORD time, BYTE page_flag, WORD scenario, DWORD param, WORD count,
                           IMVArray* history, DWORD flag, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x1204
