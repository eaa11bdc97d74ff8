#pragma once
// Tags and topics looked up by a fragment of their text, 15 to a page, each
// request marked with the place in the client it came from. The caller's key
// rides in the request and hears with cookie 0.

#include "discover/search/search_job.h"

namespace search {

class CFuzzySearch final {
 public:
  enum class Kind { kTags, kTopics };
  explicit CFuzzySearch(Kind kind);
  CFuzzySearch(const CFuzzySearch&) = delete;
  CFuzzySearch& operator=(const CFuzzySearch&) = delete;
  ~CFuzzySearch();

  /// `search_type` and `sort_type` count for tags only.
  HRESULT SendData(BSTR keyword, DWORD page, WORD search_type, BYTE sort_type, IMVCallbackKey* key, IMVData* ext);

 private:
  HRESULT OnRecvReply(IMVData* reply, IMVData* request);
  HRESULT OnTimeOut(IMVData* request);
  HRESULT Finish(LONG result, IMVData* reply, IMVData* request);
  WORD sub_command() const;

  Kind kind_;
  CCallbackSinkHolder<CsCmdCallback<CFuzzySearch>> sink_{this};
};

}  // namespace search
