#pragma once
// The search box's drop-down while the user types: completion prompts for a
// keyword (the caller rides in the request) and school or company names of a
// kind (callers kept by cookie).

#include "discover/search/search_job.h"
#include "net/api/reply_callback.h"

namespace search {

class CSmartSearchPrompt final {
 public:
  CSmartSearchPrompt();
  CSmartSearchPrompt(const CSmartSearchPrompt&) = delete;
  CSmartSearchPrompt& operator=(const CSmartSearchPrompt&) = delete;
  ~CSmartSearchPrompt();

  HRESULT SendData(BSTR keyword, WORD count, DWORD option, ISkribReplyCallback* callback);

 private:
  HRESULT OnRecvReply(IMVData* reply, IMVData* request);
  HRESULT OnTimeOut(IMVData* request);

  CCallbackSinkHolder<CsCmdCallback<CSmartSearchPrompt>> sink_{this};
};

class CSchoolCompanySearch final : public CCookieJob {
 public:
  CSchoolCompanySearch();

  HRESULT SendData(BSTR keyword, WORD count, DWORD type, DWORD option, IMVCallbackKey* key, DWORD* cookie);

 private:
  HRESULT OnRecvReply(IMVData* reply, IMVData* request) override;
  HRESULT OnTimeOut(IMVData* request) override;
};

}  // namespace search
