#pragma once
// Report records (an address or an attribute with its value) to the report
// server: sub-command 0x11ef, forty records a request.

#include "net/api/sk_cmd_codec_base.h"
#include "net/report/report_queue_job.h"

namespace Cs0x919a {

inline constexpr WORD kSubCmd = 0x11ef;
inline constexpr DWORD kBatchSize = 40;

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

}  // namespace Cs0x919a
