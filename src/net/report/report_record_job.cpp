#include "net/report/report_record_job.h"

#include "core/api/environment.h"
#include "core/api/scene_data.h"
#include "net/api/cs_sub_job.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"

namespace Cs0x919a {

namespace {

constexpr Key<DWORD> kPubFrom{u"dwPubFrom"};
constexpr Key<WORD> kVersion{u"wVersion"};
constexpr Key<DWORD> kUin{u"dwUin"};
constexpr Key<DWORD> kClientIp{u"dwClientIp"};
constexpr DWORD kPubFromClient = 1;

using codec::Head;

constexpr codec::Field kHead[] = {codec::Num(kPubFrom), codec::Num(kVersion), codec::Num(kUin), codec::Num(kClientIp)};
constexpr codec::Field kRecord[] = {
    codec::Str(ReportKey::kPageUrl, Head::kWord),
    codec::Num(ReportKey::kPageTime),
    codec::Num(ReportKey::kAttrType),
    codec::Num(ReportKey::kAttrId),
    codec::Str(ReportKey::kAttrValue, Head::kWord),
};
constexpr codec::Field kRecords[] = {codec::Records(ReportKey::kReportInfo.name, Head::kWord, kRecord)};
constexpr codec::Field kReply[] = {codec::Num(CmdKey::kResult)};

void FillRequest(IMVData* request) {
  DWORD ip = 0;
  Util::Network::GetLocalIP(&ip, 0);
  request->Set(kPubFrom, kPubFromClient);
  request->Set(kVersion, GetIMVersionNumber());
  request->Set(kUin, Util::Contact::GetSelfUin());
  request->Set(kClientIp, ip);
}

void FillResult(IMVData*) {}

constexpr ReportBatchKind kKind{
    kCsCmdMicroblog,
    kSubCmd,
    kBatchSize,
    u"Cs0x919a::CCsJob::SendData",
    u"Cs0x919a::SendReportInfo 向server发包 记录条数= %lu",
    FillRequest,
    FillResult,
};

}  // namespace

void CCsCodec::CodeBody() {
  if (!Code(kHead)) return;
  if (CodeRecord()->HasField(ReportKey::kReportInfo.name)) Code(kRecords);
}

void CCsCodec::DecodeBody(IMVData*) { Decode(kReply); }

CCsJob::CCsJob() : CReportQueueJob(kKind) {}

HRESULT CCsJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<CCsCodec>(out); }

}  // namespace Cs0x919a
