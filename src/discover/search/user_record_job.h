#pragma once
// The own record lists that the server keeps, one a service type: change, set
// the two positions, fetch a page, compare texts. Each request carries its
// caller, who hears straight from the reply or the time-out.

#include "discover/search/search_job.h"
#include "net/api/reply_callback.h"

namespace search {

class UserRecordJob final {
 public:
  UserRecordJob();
  UserRecordJob(const UserRecordJob&) = delete;
  UserRecordJob& operator=(const UserRecordJob&) = delete;
  ~UserRecordJob();

  /// `op`: 2 add, 4 delete, 5 clear (with an empty array).
  HRESULT SendChange(IMVArray* records, WORD service, BYTE op, ISkribReplyCallback* callback);
  HRESULT SendPositions(WORD service, WORD pos1, WORD pos2, IUnknown* callback);
  HRESULT SendFetch(WORD service, WORD pos, WORD count, IUnknown* callback);
  HRESULT SendQuery(WORD service, IMVArray* records, ISkribReplyCallback* callback);

 private:
  /// The request's start: callback, service type, own uin, reserve.
  ComPtr<IMVData> Begin(WORD sub, REFIID callback_iid, IUnknown* callback, WORD service);
  HRESULT End(IMVData* request);
  HRESULT OnRecvReply(IMVData* reply, IMVData* request);
  HRESULT OnTimeOut(IMVData* request);

  DWORD seq_ = 0;
  CCallbackSinkHolder<CsCmdCallback<UserRecordJob>> sink_{this};
};

}  // namespace search
