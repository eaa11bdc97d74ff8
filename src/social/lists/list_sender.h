#pragma once
// What every object that sends list commands shares: the channel callback, the
// list codec, the request records and the caller's sink kept in them.

#include "net/api/cs_job.h"
#include "net/api/reply_callback.h"
#include "social/lists/list_codec.h"

namespace Lists {

/// What every sender of list commands shares: the channel callback, the list codec,
/// and the reply and time-out routed by the request's "wSubCmd".
class CListSender : protected CSKCsJobChannel {
 protected:
  /// E_FAIL when the channel is missing or refuses.
  HRESULT SendListCmd(IMVData* request) { return Send(request); }
  virtual void OnListReply(WORD sub_command, IMVData* reply, IMVData* request) = 0;
  virtual void OnListTimeOut(WORD sub_command, IMVData* request) = 0;

 private:
  HRESULT GetCodec(ICmdCodec** out) final { return CSkribListCodec::Create(out); }
  HRESULT HandleReply(IMVData* reply, IMVData* request) final;
  HRESULT HandleTimeOut(IMVData* request) final;
};

/// A new request record of `sub_command` with no scene; null when none can be made.
ComPtr<IMVData> NewListRequest(WORD sub_command);
/// The caller's sink kept in a request record, or null.
ComPtr<ISkribReplyCallback> SinkOf(IMVData* request);
void SetSink(IMVData* request, ISkribReplyCallback* sink);
/// Calls `sink` when there is one.
void Answer(ISkribReplyCallback* sink, LONG result, IMVData* record);

}  // namespace Lists
