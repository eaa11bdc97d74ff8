/*
 * Asks the server for the messages between two users and passes the outcome to the waiting caller.
 * Each request carries a cookie under which the caller's key is stored; the reply or timeout
 * handler reads the cookie back from the request, fires that key once and removes it.
 */
#include "timeline/ids/user_pair_fetcher.h"

#include "net/api/cmd_data.h"
#include "net/api/cs_sub_job.h"
#include "timeline/api/id_mgr.h"
#include "timeline/ids/user_pair_codec.h"

namespace ids {

namespace {

inline constexpr Key<DWORD> kUin1{u"dwUin1"};
inline constexpr Key<DWORD> kUin2{u"dwUin2"};
inline constexpr Key<DWORD> kFlag{u"dwFlag"};
inline constexpr Key<MVBuffer> kReserved32{u"bufReserved32"};
inline constexpr Key<std::u16string> kReservedText{u"wstrReserved"};
inline constexpr Key<DWORD> kCookie{u"dwCookie"};
constexpr std::size_t kReservedBytes = 32;

bool IsPairRequest(IMVDataRead* request) {
  WORD sub = 0;
  return request && request->Get(CmdKey::kSubCmd, &sub) && sub == kUserPairSub;
}

}  // namespace

CUserPairTweetIdFetcher::CUserPairTweetIdFetcher() {
  cs_->SetReplyHandler(&CUserPairTweetIdFetcher::OnReply);
  cs_->SetTimeOutHandler(&CUserPairTweetIdFetcher::OnTimeOut);
}

CUserPairTweetIdFetcher::~CUserPairTweetIdFetcher() {
  // The channel sink goes before the waiting keys, because its handlers look callers up in that
  // table.
  cs_.Reset();
  keys_.Clear();
}

HRESULT CUserPairTweetIdFetcher::FetchTweetIdForUserPair(DWORD uin1, DWORD uin2, UINT64 tweet_id, IMVCallbackKey* key,
                                                         DWORD* cookie) {
  if (!key) return E_INVALIDARG;
  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, kUserPairSub, request.Put(), nullptr)) return E_FAIL;
  request->Set(kUin1, uin1);
  request->Set(kUin2, uin2);
  request->Set(IdKey::kTweetId, tweet_id);
  request->Set(kFlag, DWORD{0});
  request->Set(kReserved32, MVBuffer(kReservedBytes, 0));
  request->Set(kReservedText, std::u16string());
  const DWORD mine = ++last_cookie_;
  request->Set(kCookie, mine);
  ComPtr<ICsCmdService> cs = Util::Core::GetService<ICsCmdService>();
  ComPtr<ICmdCodec> codec;
  if (!cs || FAILED(SKNetwork::MakeCodec<CUserPairTweetIdCodec>(codec.Put()))) return E_FAIL;
  if (cs->SendCmd(request.get(), codec.get(), cs_.get()) < 0) return E_FAIL;
  // The key is stored only once the send is accepted, so a failed call leaves no waiting caller
  // behind. It still uses up its cookie: if the request with cookie 2 fails, the next one carries
  // 3.
  keys_.Add(mine, key);
  if (cookie) *cookie = mine;
  return S_OK;
}

HRESULT CUserPairTweetIdFetcher::OnReply(IMVData* reply, IMVData* request) {
  if (!IsPairRequest(request)) return E_FAIL;
  DWORD cookie = 0;
  if (!reply || !request->Get(kCookie, &cookie)) return S_OK;
  // A reply without a result reads as 1 and so counts as failed.
  const bool ok = reply->Value(CmdKey::kResult, BYTE{1}) == 0;
  ComPtr<IMVData> answer = Util::Data::CreateMVData();
  if (ok) answer->Set(IdKey::kReplyData, ComPtr<IMVData>(reply));
  answer->Set(IdKey::kSendData, ComPtr<IMVData>(request));
  keys_.Fire(ok ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, cookie, answer.get());
  keys_.Remove(cookie);
  return S_OK;
}

HRESULT CUserPairTweetIdFetcher::OnTimeOut(IMVData* request) {
  if (!IsPairRequest(request)) return E_FAIL;
  DWORD cookie = 0;
  if (!request->Get(kCookie, &cookie)) return S_OK;
  // A timeout hands the caller the request itself, not an answer object with the request inside as
  // OnReply does.
  keys_.Fire(CALLBACK_RESULT_TIMEOUT, cookie, request);
  keys_.Remove(cookie);
  return S_OK;
}

}  // namespace ids
