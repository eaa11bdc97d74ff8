#pragma once
// The protocol's apply requests that the host hands to the main frame's extension:
// a rebroadcast, reply or comment window for a message, or an empty broadcast window.
// A message the store lacks is downloaded first; requests that wait for their message
// are handled one after another. A deleted or unverified message gets a message box
// instead of a window. UI thread only.

#include <deque>
#include <vector>

#include "net/api/cs_callback_sink.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/msg_list_updating_logic.h"

namespace host {

class CApplyQueue {
 public:
  CApplyQueue();
  ~CApplyQueue();
  CApplyQueue(const CApplyQueue&) = delete;
  CApplyQueue& operator=(const CApplyQueue&) = delete;

  /// E_INVALIDARG for null parameters or a message id of 0; S_OK for a handled
  /// request, another application or another account; S_FALSE for a kind not
  /// supported; E_FAIL for a refused request.
  HRESULT OnApply(BSTR app, BSTR kind, IMVData* params);
  /// Stops the timer (the manager's OnExit).
  void Stop();

  size_t pending() const { return pending_.size(); }
  size_t downloading() const { return downloading_.size(); }
  bool busy() const { return busy_; }

 private:
  HRESULT OnBroadcast(DWORD uin);
  void ProcessNextApply(bool start_timer);
  void OnApplyTimer(DWORD id);
  void StartApplyMsgDownload(UINT64 id, IMVData* request);
  HRESULT OnApplyMsgFetched(LONG result, UINT_PTR cookie, IMVData* data);
  void OnApplyMsgListReady(IMVData* data);
  void PerformDownloadedApplies(UINT64 id);
  void DropDownloadedApplies(UINT64 id);
  /// After a download answered: the next waiting request, as the timer does.
  void DownloadAnswered(UINT64 id);

  std::deque<ComPtr<IMVData>> pending_;
  std::vector<ComPtr<IMVData>> downloading_;
  bool busy_ = false;
  DWORD delay_ms_ = 0;
  CMsgListUpdatingLogic downloads_;
  CCallbackSinkHolder<CallbackKeySink<CApplyQueue>> fetched_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnApplyTimer(id); }};
};

}  // namespace host
