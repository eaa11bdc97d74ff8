#pragma once
// Page visits to the report server: command 0x162, sub-command 0x1131, thirty
// visits a request.

#include "net/api/sk_cmd_codec_base.h"
#include "net/report/report_queue_job.h"

namespace PageVisitKey {

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kClientIp{u"dwClientIP"};
/// Sent as 1 when absent.
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<WORD> kTlvNum{u"wTlvNum"};
inline constexpr Key<std::u16string> kResvTlv{u"stResvTlv"};

}  // namespace PageVisitKey

namespace Cs0x90fc {

inline constexpr WORD kCmd = 0x162;
inline constexpr WORD kSubCmd = 0x1131;
inline constexpr DWORD kBatchSize = 30;
inline constexpr BYTE kVisitType = 1;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CReportQueueJob {
 public:
  CCsJob();

 protected:
  HRESULT GetCodec(ICmdCodec** out) override;
};

}  // namespace Cs0x90fc
