/*
 * Sends the two requests of the search box's drop-down and passes their answers on. Both start
 * from the same request record; the prompt job then puts its caller into the request and takes it
 * out again when the reply or time-out arrives. The school and company job leaves its caller with
 * the base class, which keeps it under a cookie, and finds it again by the cookie in the request.
 */
#include "discover/search/smart_search.h"

#include "core/api/log.h"
#include "discover/api/search_codec.h"
#include "net/api/cmd_data.h"

namespace search {

namespace {

constexpr Key<WORD> kSmartNum{u"wSmartNum"};
constexpr Key<DWORD> kSmartType{u"dwSmartSearchType"};
constexpr Key<DWORD> kOption{u"dwOption"};
constexpr Key<std::u16string> kPosition{u"cstrPosition"};
constexpr Key<MVBuffer> kReserve{u"bufReserveSearch"};
constexpr Key<std::u16string> kResv{u"wStrResv"};

constexpr CCookieJob::Lines kSchoolLines = {
    u"SmartSearchForSchoolAndCompany_OnRecvReply, 搜索成功",
    u"SmartSearchForSchoolAndCompany_OnRecvReply, 搜索失败",
    u"SmartSearchForSchoolAndCompany_OnTimeOut, 搜索失败",
};

// Holds what both kinds have in common, and returns null when the command record cannot be made.
// Callers must have refused a null keyword before.
ComPtr<IMVData> MakeRequest(WORD sub, BSTR keyword, WORD count, DWORD option) {
  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, sub, request.Put(), nullptr) || !request) return nullptr;
  // The length comes from the BSTR itself, so a zero character inside the keyword does not cut it
  // short.
  request->Set(SearchKey::kKeyword, std::u16string(keyword, SysStringLen(keyword)));
  request->Set(kSmartNum, count);
  request->Set(kOption, option);
  request->Set(kPosition, std::u16string());
  request->Set(kReserve, MVBuffer(kSearchReserveShort, 0));
  request->Set(kResv, std::u16string());
  return request;
}

}  // namespace

CSmartSearchPrompt::CSmartSearchPrompt() {
  // The holder may be empty, so the handlers are set only when there is a sink.
  if (!sink_.get()) return;
  sink_->SetReplyHandler(&CSmartSearchPrompt::OnRecvReply);
  sink_->SetTimeOutHandler(&CSmartSearchPrompt::OnTimeOut);
}

// The sink was built with a pointer to this object, so it is let go before anything else here is
// torn down.
CSmartSearchPrompt::~CSmartSearchPrompt() { sink_.Reset(); }

HRESULT CSmartSearchPrompt::SendData(BSTR keyword, WORD count, DWORD option, ISkribReplyCallback* callback) {
  if (!keyword) return E_INVALIDARG;
  ComPtr<IMVData> request = MakeRequest(SearchSub::kSmartPrompt, keyword, count, option);
  if (!request) return E_FAIL;
  // A caller is optional: without one the request still goes out, and its reply later ends in
  // E_FAIL because there is nobody to call.
  if (callback) request->SetObject(kCallback.name, callback);
  return SendSearchCmd(request.get(), sink_.get(), &CreateSearchCodec, u"SmartSearchPrompt::SendData Fail",
                       u"SmartSearchPrompt::SendData OK");
}

// All checks come before the caller is taken out, so a reply refused for its sub-command or
// missing result leaves the caller in the request. A result of 0 reports success; any other, say
// 3, reports failure but still delivers the full record.
HRESULT CSmartSearchPrompt::OnRecvReply(IMVData* reply, IMVData* request) {
  if (!reply || !request) return E_INVALIDARG;
  WORD sub = 0;
  BYTE result = 1;
  if (!request->Get(CmdKey::kSubCmd, &sub) || sub != SearchSub::kSmartPrompt) return E_FAIL;
  if (!reply->Get(CmdKey::kResult, &result)) return E_FAIL;
  SKLOG(3, kSearchTag,
        result == 0 ? u"SmartSearchPrompt_OnRecvReply, 搜索成功" : u"SmartSearchPrompt_OnRecvReply, 搜索失败");
  // Has to precede the record, which is built around this same request.
  ComPtr<ISkribReplyCallback> callback = TakeCallback<ISkribReplyCallback>(request);
  if (!callback) return E_FAIL;
  ComPtr<IMVData> record = MakeSearchResultRecord(request, reply);
  return callback->OnReply(result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, record.get());
}

HRESULT CSmartSearchPrompt::OnTimeOut(IMVData* request) {
  if (!request) return E_INVALIDARG;
  if (request->Value(CmdKey::kSubCmd) != SearchSub::kSmartPrompt) return E_FAIL;
  ComPtr<ISkribReplyCallback> callback = TakeCallback<ISkribReplyCallback>(request);
  if (!callback) return E_FAIL;
  // A time-out delivers the bare request, not the send and reply record, so a caller must look at
  // the result code before reading the data.
  return callback->OnReply(CALLBACK_RESULT_TIMEOUT, request);
}

CSchoolCompanySearch::CSchoolCompanySearch() : CCookieJob(SearchSub::kSchoolCompany, kSchoolLines) {}

HRESULT CSchoolCompanySearch::SendData(BSTR keyword, WORD count, DWORD type, DWORD option, IMVCallbackKey* key,
                                       DWORD* cookie) {
  if (!keyword) return E_INVALIDARG;
  ComPtr<IMVData> request = MakeRequest(SearchSub::kSchoolCompany, keyword, count, option);
  if (!request) return E_FAIL;
  // The kind of name wanted is the one field that a prompt request does not have.
  request->Set(kSmartType, type);
  return SendAndKeep(request.get(), key, cookie, u"SmartSearchForSchoolAndCompany::SendData Fail",
                     u"SmartSearchForSchoolAndCompany::SendData OK");
}

// Cookie and sub-command are read from the request, not from the reply, so a null reply can still
// be matched to its callers.
HRESULT CSchoolCompanySearch::OnRecvReply(IMVData* reply, IMVData* request) {
  if (!request) return E_INVALIDARG;
  DWORD cookie = 0;
  WORD sub = 0;
  if (!request->Get(CmdKey::kCookie, &cookie) || !request->Get(CmdKey::kSubCmd, &sub) || sub != sub_command())
    return E_FAIL;
  // Unlike the prompt job, a missing reply counts as an answer here: the callers hear a failure
  // with null data and the cookie is used up.
  if (!reply) {
    SKLOG(3, kSearchTag, lines().failure);
    FireAndErase(CALLBACK_RESULT_FAILED, cookie, nullptr);
    return S_OK;
  }
  BYTE result = 1;
  // Without a readable result nobody is called and the cookie's keys stay in the table.
  if (!reply->Get(CmdKey::kResult, &result)) return E_FAIL;
  SKLOG(3, kSearchTag, result == 0 ? lines().success : lines().failure);
  ComPtr<IMVData> record = MakeSearchResultRecord(request, reply);
  FireAndErase(result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, cookie, record.get());
  return S_OK;
}

HRESULT CSchoolCompanySearch::OnTimeOut(IMVData* request) {
  if (!request) return E_INVALIDARG;
  DWORD cookie = 0;
  WORD sub = 0;
  if (!request->Get(CmdKey::kCookie, &cookie) || !request->Get(CmdKey::kSubCmd, &sub) || sub != sub_command())
    return E_FAIL;
  // Callers get the request itself as data, as in the prompt's time-out.
  FireAndErase(CALLBACK_RESULT_TIMEOUT, cookie, request);
  return S_OK;
}

}  // namespace search
