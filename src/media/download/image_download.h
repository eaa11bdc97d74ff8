#pragma once
// The queue that brings pictures into the cache: at most two downloads at a time
// through the host's download service, a second attempt for every failed one, and
// one ISkribImageDownloadEvt per finished sized URL. UI thread only.

#include <map>

#include "media/api/image_types.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/mv_string.h"
#include "platform/services/host_download_service.h"

class CSkribImageXFDownload {
 public:
  /// At most this many downloads run at once.
  static constexpr std::size_t kMaxRunning = 2;

  CSkribImageXFDownload();
  CSkribImageXFDownload(const CSkribImageXFDownload&) = delete;
  CSkribImageXFDownload& operator=(const CSkribImageXFDownload&) = delete;
  ~CSkribImageXFDownload();

  /// Queues the sized URL once and starts what may start. Always S_OK.
  HRESULT DownloadImage(const CMVStringW& url, BYTE size);
  /// S_OK when the sized URL was queued (its running task stopped), else E_FAIL.
  HRESULT CancelDownloadImage(const CMVStringW& url, BYTE size);
  /// The download service's end of a task.
  HRESULT OnTaskComplete(UINT64 task_id, DWORD error);

 private:
  enum State : BYTE { kFirstWaiting = 0, kFirstRunning = 1, kSecondWaiting = 2, kSecondRunning = 3 };

  class TaskCallback;

  void DownloadNext();
  // After the failed start of a second attempt, or the end of any: the event, then the next download.
  void Finish(const CMVStringW& sized, BYTE result, const CMVStringW& path);
  CMVStringW TempPath(const CMVStringW& sized) const;
  // Files a downloaded picture under its cache name; the path, or empty when it is no picture.
  CMVStringW FileDownload(const CMVStringW& sized, const CMVStringW& temp_host_path);

  std::map<CMVStringW, BYTE> queue_;
  std::map<UINT64, CMVStringW> running_;
  std::map<CMVStringW, CMVStringW> temp_files_;
  ComPtr<IHostDownloadService> service_;
  CCallbackSinkHolder<TaskCallback> callback_;
};
