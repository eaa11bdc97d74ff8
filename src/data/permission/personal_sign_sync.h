#pragma once
// Reads and changes, on the server, whether the host copies the personal signature
// into the microblog. One change at a time; reads under way are shared.

#include "net/api/callback_key_list.h"
#include "net/api/cs_job.h"

class CSkribPersonalSignSync final : protected CSKCsJobChannel {
 public:
  /// E_PENDING while a change is under way.
  HRESULT SetWhetherSyncPersonalSign(DWORD value, ISkribReplyCallback* callback);
  HRESULT FetchWhetherSyncPersonalSign(ISkribReplyCallback* callback);

 private:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT HandleReply(IMVData* reply, IMVData* request) override;
  HRESULT HandleTimeOut(IMVData* request) override;

  HRESULT Send(BYTE operation, BYTE value);
  /// The list that a request's operation answers; null for another operation.
  CCallbackKeyList* ListOf(BYTE operation);

  CCallbackKeyList fetches_;
  CCallbackKeyList sets_;
};
