#include "net/report/page_visit_job.h"

#include "core/api/scene_data.h"
#include "net/api/cs_sub_job.h"
#include "platform/corekit/mv_buffer.h"

namespace Cs0x90fc {

namespace {

constexpr Key<DWORD> kFrom{u"dwFrom"};
constexpr Key<MVBuffer> kReserved{u"cResv"};
constexpr Key<WORD> kResult{u"wStrBuff"};
constexpr DWORD kFromClient = 1;
constexpr DWORD kReservedBytes = 16;
constexpr WORD kNoExtensions = 0;

using codec::Head;

constexpr codec::Field kHead[] = {codec::Num(kFrom), codec::BufFixed(kReserved.name, kReservedBytes)};
constexpr codec::Field kVisitUin[] = {codec::Num(PageVisitKey::kUin)};
constexpr codec::Field kVisitRest[] = {
    codec::Num(ReportKey::kPageTime),
    codec::Num(PageVisitKey::kClientIp),
    codec::Str(ReportKey::kPageUrl, Head::kWord),
    codec::Const(MVT_WORD, kNoExtensions),
};
constexpr codec::Field kReply[] = {codec::Num(CmdKey::kResult)};

void FillRequest(IMVData* request) {
  request->Set(kFrom, kFromClient);
  request->Set(kReserved, Util::Data::CreateMVBuffer(kReservedBytes));
}

void FillResult(IMVData* result) { result->Set(kResult, WORD{0}); }

constexpr ReportBatchKind kKind{
    kCmd,        kSubCmd,    kBatchSize, u"Skrib|RecordReport", u"Cs0x90fc::SendReportInfo 向server发包 记录条数= %lu",
    FillRequest, FillResult,
};

}  // namespace

void CCsCodec::CodeBody() {
  if (!Code(kHead)) return;
  ComPtr<IMVArray> visits;
  if (!CodeRecord()->Get(ReportKey::kReportInfo, &visits) || !visits) return;
  const DWORD count = visits->GetCount();
  if (count > codec::HeadMax(Head::kWord)) {
    BrokenCodec(ReportKey::kReportInfo.name);
    return;
  }
  Pack().AddWord(static_cast<WORD>(count));
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMVData> visit;
    if (!visits->GetAt(i, &visit) || !visit) {
      BrokenCodec(ReportKey::kReportInfo.name);
      return;
    }
    if (!Code(kVisitUin, visit.get(), Pack())) return;
    // A visit without its type is a plain page visit.
    Pack().AddByte(visit->Value(PageVisitKey::kType, kVisitType));
    if (!Code(kVisitRest, visit.get(), Pack())) return;
  }
  Pack().AddWord(kNoExtensions);
}

void CCsCodec::DecodeBody(IMVData*) { Decode(kReply); }

CCsJob::CCsJob() : CReportQueueJob(kKind) {}

HRESULT CCsJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<CCsCodec>(out); }

}  // namespace Cs0x90fc
