/*
 * Routes the channel's replies and time-outs to the handlers of the object that sent the command,
 * and offers the small helpers for its request record. The sub-command and the caller's sink both
 * travel inside that record, so a sender needs no table of pending commands. A request without a
 * readable sub-command is refused with E_FAIL.
 */
#include "social/lists/list_sender.h"

#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"
#include "social/api/lists/list_keys.h"

namespace Lists {

HRESULT CListSender::HandleReply(IMVData* reply, IMVData* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub)) return E_FAIL;
  // A null reply is not passed on, so handlers can read `reply` without a test.
  if (reply) OnListReply(sub, reply, request);
  return S_OK;
}

HRESULT CListSender::HandleTimeOut(IMVData* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub)) return E_FAIL;
  OnListTimeOut(sub, request);
  return S_OK;
}

ComPtr<IMVData> NewListRequest(WORD sub_command) {
  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, sub_command, request.Put(), nullptr)) return nullptr;
  return request;
}

ComPtr<ISkribReplyCallback> SinkOf(IMVData* request) {
  return request ? request->GetObject<ISkribReplyCallback>(ListKey::kCallback) : nullptr;
}

void SetSink(IMVData* request, ISkribReplyCallback* sink) {
  if (sink) request->SetObject<ISkribReplyCallback>(ListKey::kCallback, sink);
}

void Answer(ISkribReplyCallback* sink, LONG result, IMVData* record) {
  if (sink) sink->OnReply(result, record);
}

}  // namespace Lists
