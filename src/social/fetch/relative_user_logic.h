#pragma once
// What the host-friend and same-IP tabs share: the related users of one kind from
// the relation manager, then the account records of the first page from the fetch
// logic, one answer for every waiting page.

#include "net/api/callback_key_list.h"
#include "net/api/cs_callback_sink.h"

namespace fetch {

class CRelativeUserLogic {
 public:
  CRelativeUserLogic(DWORD relation, bool logged);
  virtual ~CRelativeUserLogic();
  CRelativeUserLogic(const CRelativeUserLogic&) = delete;
  CRelativeUserLogic& operator=(const CRelativeUserLogic&) = delete;

  HRESULT UpdateByUin(IMVArray* uins, ISkribReplyCallback* sink);
  HRESULT Update(ISkribReplyCallback* sink);

 private:
  HRESULT OnUpdateUinCallback(LONG result, UINT_PTR cookie, IMVData* reply);
  HRESULT OnUpdateAccountCallback(LONG result, UINT_PTR cookie, IMVData* answer);
  void Answer(LONG result, IMVData* record);
  void Log(const char16_t* text) const;

  DWORD relation_;
  bool logged_;
  CCallbackSinkHolder<CallbackKeySink<CRelativeUserLogic>> uins_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CRelativeUserLogic>> accounts_sink_{this};
  CCallbackKeyList waiting_;
  ComPtr<IMVArray> all_uins_;
  bool updating_ = false;
};

}  // namespace fetch
