#pragma once
// The messages between two users, with a cookie counter, waiting callers and a
// channel callback of their own.

#include "net/api/callback_key_table.h"
#include "net/api/cs_callback_sink.h"

namespace ids {

class CUserPairTweetIdFetcher {
 public:
  CUserPairTweetIdFetcher();
  ~CUserPairTweetIdFetcher();
  CUserPairTweetIdFetcher(const CUserPairTweetIdFetcher&) = delete;
  CUserPairTweetIdFetcher& operator=(const CUserPairTweetIdFetcher&) = delete;

  HRESULT FetchTweetIdForUserPair(DWORD uin1, DWORD uin2, UINT64 tweet_id, IMVCallbackKey* key, DWORD* cookie);

 private:
  HRESULT OnReply(IMVData* reply, IMVData* request);
  HRESULT OnTimeOut(IMVData* request);

  DWORD last_cookie_ = 1;  // advanced before use: the first cookie is 2
  CCallbackKeyTable keys_;
  CCallbackSinkHolder<CsCmdCallback<CUserPairTweetIdFetcher>> cs_{this};
};

}  // namespace ids
