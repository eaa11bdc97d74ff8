#pragma once
// The whether-recommend flags: sets the own one, and reads anybody's in pooled
// requests of at most 100 uins, answering each caller once all its uins are in.

#include <map>
#include <set>

#include "net/api/callback_key_list.h"
#include "net/api/callback_key_table.h"
#include "net/api/cs_job.h"

class CSkribWhetherRecomend final : protected CSKCsJobChannel {
 public:
  /// E_INVALIDARG for 0xFF; E_PENDING when a set with a callback is under way and one is given.
  HRESULT SetWhetherRecommend(DWORD flag, ISkribReplyCallback* callback);
  /// `callback` hears (result, cookie, {"arrUin": entries}) once.
  HRESULT FetchWhetherRecommend(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie);

 private:
  struct Read {
    DWORD outstanding = 0;
    ComPtr<IMVArray> entries;
  };

  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT HandleReply(IMVData* reply, IMVData* request) override;
  HRESULT HandleTimeOut(IMVData* request) override;

  HRESULT SendBatch();
  void AnswerUin(LONG result, DWORD uin, IMVData* entry);
  void AnswerRequest(IMVData* request, LONG result);
  void FinishRead(DWORD cookie, LONG result, IMVData* data);
  void FinishSets(LONG result);

  DWORD seq_ = 0;
  DWORD last_cookie_ = 0;
  std::map<DWORD, Read> reads_;               // by cookie
  std::map<DWORD, std::set<DWORD>> pending_;  // uin -> the cookies that wait for it
  CCallbackKeyTable readers_;
  CCallbackKeyList setters_;
};
