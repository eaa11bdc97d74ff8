/*
 * Sends the requests on the user's own record lists and hands each answer to the caller that
 * travels inside the request. Every send method runs Begin, adds its own fields and finishes with
 * End, which sends. Replies to all of them arrive at one handler, which tells them from foreign
 * ones by the request's sub-command. The sequence counter is shared by changes, position updates
 * and fetches; queries carry no number.
 */
#include "discover/search/user_record_job.h"

#include "discover/api/search_codec.h"
#include "net/api/cmd_data.h"
#include "platform/services/contact.h"

namespace search {

namespace {

/// The interface id under which the position and page requests keep their caller.
constexpr GUID kRecordCallbackIid = "580EF47C-7F24-4F2E-9F70-6FC5F3DD1E18"_guid;
// Goes into wPos of each change whatever the op, deletes and clears included.
constexpr WORD kAppend = 0xFFFF;

constexpr Key<WORD> kServiceType{u"wServiceType"};
constexpr Key<DWORD> kUserId{u"dwUserId"};
constexpr Key<MVBuffer> kReserved1{u"bufReserved1"};
constexpr Key<MVBuffer> kReserved2{u"bufReserved2"};
constexpr Key<DWORD> kSeqId{u"dwSeqId"};
constexpr Key<BYTE> kOpType{u"cOpType"};
constexpr Key<BYTE> kDropType{u"cDropType"};
constexpr Key<WORD> kPos{u"wPos"};
constexpr Key<WORD> kNum{u"wNum"};
constexpr Key<WORD> kPos1{u"wPos1"};
constexpr Key<WORD> kPos2{u"wPos2"};
constexpr Key<std::u16string> kExt{u"wstrExt"};
constexpr std::size_t kReserved1Bytes = 4;
constexpr std::size_t kReserved2Bytes = 8;

// Must list each sub-command that this job sends: the reply handler passes over the rest without
// calling anyone.
bool IsRecordSub(WORD sub) {
  return sub == SearchSub::kRecordChange || sub == SearchSub::kRecordSeq || sub == SearchSub::kRecordFetch ||
         sub == SearchSub::kRecordQuery;
}

}  // namespace

UserRecordJob::UserRecordJob() {
  if (!sink_.get()) return;
  sink_->SetReplyHandler(&UserRecordJob::OnRecvReply);
  sink_->SetTimeOutHandler(&UserRecordJob::OnTimeOut);
}

UserRecordJob::~UserRecordJob() { sink_.Reset(); }

// The sub-command is fixed here, and callback_iid decides under which interface the caller is
// stored. Returns null when the command record cannot be made, so each send method tests it before
// adding fields.
ComPtr<IMVData> UserRecordJob::Begin(WORD sub, REFIID callback_iid, IUnknown* callback, WORD service) {
  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, sub, request.Put(), nullptr) || !request) return nullptr;
  if (callback) request->SetInterface(kCallback.name, callback_iid, callback);
  request->Set(kServiceType, service);
  request->Set(kUserId, Util::Contact::GetSelfUin());
  request->Set(kReserved1, MVBuffer(kReserved1Bytes, 0));
  return request;
}

HRESULT UserRecordJob::End(IMVData* request) {
  request->Set(kReserved2, MVBuffer(kReserved2Bytes, 0));
  request->Set(kExt, std::u16string());
  // No log texts are passed, so a failed send shows only in the returned HRESULT.
  return SendSearchCmd(request, sink_.get(), &CreateSearchCodec);
}

// A null list is an error, while an empty one is valid and is how a clear arrives.
HRESULT UserRecordJob::SendChange(IMVArray* records, WORD service, BYTE op, ISkribReplyCallback* callback) {
  ComPtr<IMVArray> texts(records);
  if (!texts) return E_INVALIDARG;
  ComPtr<IMVData> request = Begin(SearchSub::kRecordChange, ISkribReplyCallback::kIid, callback, service);
  if (!request) return E_FAIL;
  // Counted up before use, so the first number sent is 1. It moves only once the request exists,
  // but a send that then fails has still used its number.
  request->Set(kSeqId, ++seq_);
  request->Set(kOpType, op);
  request->Set(kDropType, BYTE{0});
  request->Set(kPos, kAppend);
  // Taken from the array and not from the caller: three texts give 3, the empty array of a clear
  // gives 0.
  request->Set(kNum, static_cast<WORD>(texts->GetCount()));
  request->Set(SearchKey::kRecords, texts);
  return End(request.get());
}

HRESULT UserRecordJob::SendPositions(WORD service, WORD pos1, WORD pos2, IUnknown* callback) {
  ComPtr<IMVData> request = Begin(SearchSub::kRecordSeq, kRecordCallbackIid, callback, service);
  if (!request) return E_FAIL;
  // Continues the count of the other methods: after two changes, this request carries 3.
  request->Set(kSeqId, ++seq_);
  request->Set(kPos1, pos1);
  request->Set(kPos2, pos2);
  return End(request.get());
}

HRESULT UserRecordJob::SendFetch(WORD service, WORD pos, WORD count, IUnknown* callback) {
  ComPtr<IMVData> request = Begin(SearchSub::kRecordFetch, kRecordCallbackIid, callback, service);
  if (!request) return E_FAIL;
  request->Set(kSeqId, ++seq_);
  request->Set(kPos, pos);
  request->Set(kNum, count);
  return End(request.get());
}

// The only request without a sequence number; it sends just the texts to look up between the
// common start and end.
HRESULT UserRecordJob::SendQuery(WORD service, IMVArray* records, ISkribReplyCallback* callback) {
  if (!records) return E_INVALIDARG;
  ComPtr<IMVData> request = Begin(SearchSub::kRecordQuery, ISkribReplyCallback::kIid, callback, service);
  if (!request) return E_FAIL;
  request->Set(SearchKey::kRecords, ComPtr<IMVArray>(records));
  return End(request.get());
}

HRESULT UserRecordJob::OnRecvReply(IMVData* reply, IMVData* request) {
  if (!reply || !request) return E_INVALIDARG;
  WORD sub = 0;
  if (!request->Get(CmdKey::kSubCmd, &sub)) return E_FAIL;
  // A reply to some other command is not an error for this handler, hence S_OK.
  if (!IsRecordSub(sub)) return S_OK;
  BYTE result = 0;
  // Left before the caller is taken, so without a result the caller stays in the request and is
  // not called.
  if (!reply->Get(CmdKey::kResult, &result)) return S_OK;
  ComPtr<ISkribReplyCallback> callback = TakeCallback<ISkribReplyCallback>(request);
  if (!callback) return S_OK;
  ComPtr<IMVData> record = MakeSearchResultRecord(request, reply);
  // What the caller returns is dropped; the handler reports S_OK once the answer is delivered.
  callback->OnReply(result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, record.get());
  return S_OK;
}

HRESULT UserRecordJob::OnTimeOut(IMVData* request) {
  if (!request) return E_INVALIDARG;
  // The caller is removed first, so the request it receives as data no longer holds it.
  if (ComPtr<ISkribReplyCallback> callback = TakeCallback<ISkribReplyCallback>(request))
    callback->OnReply(CALLBACK_RESULT_TIMEOUT, request);
  return S_OK;
}

}  // namespace search
