#pragma once
// The downloads of missing head pictures: at most two at a time, in the order of
// uin and size, each checked to be a picture before it is copied into its folder.

#include <map>
#include <set>
#include <string>

#include "net/api/cs_callback_sink.h"
#include "platform/services/downloader.h"

namespace heads {

class CHeadDownloadQueue;

/// Forwards the downloader's completions to the queue while it lives.
class CDownloadSink final : public com::Object<IMVDownloadSink>, public detail::OwnerLink<CHeadDownloadQueue> {
 public:
  using Handler = HRESULT (CHeadDownloadQueue::*)(DWORD, BSTR, BSTR, DWORD, BOOL*);
  explicit CDownloadSink(CHeadDownloadQueue* owner) : detail::OwnerLink<CHeadDownloadQueue>(owner) {}
  void SetCompleteHandler(Handler handler) { on_complete_ = handler; }

  HRESULT OnTaskStart(DWORD) override { return S_OK; }
  HRESULT OnTaskProgress(DWORD, UINT64, UINT64) override { return S_OK; }
  HRESULT OnTaskCancel(DWORD) override { return S_OK; }
  HRESULT OnDownloadComplete(DWORD task, BSTR url, BSTR path, DWORD error, BOOL* handled) override {
    return Forward(on_complete_, task, url, path, error, handled);
  }

 private:
  Handler on_complete_ = nullptr;
};

class CHeadDownloadQueue {
 public:
  CHeadDownloadQueue();
  ~CHeadDownloadQueue();
  CHeadDownloadQueue(const CHeadDownloadQueue&) = delete;
  CHeadDownloadQueue& operator=(const CHeadDownloadQueue&) = delete;

  /// Queues the head of `uin` at `size`; `update`: a stored head (persistent folder).
  /// E_FAIL for an empty URL or uin 0.
  HRESULT AddDownloadTask(DWORD uin, const std::u16string& url, BYTE size, BOOL update);
  /// TRUE when a download started or two are running.
  BOOL StartNextDownload();
  HRESULT OnDownloadComplete(DWORD task, BSTR url, BSTR path, DWORD error, BOOL* handled);

 private:
  /// The uin in the high word (ordered as a signed number), the size bit in the low one.
  struct TaskKey {
    DWORD uin;
    DWORD size;
    friend bool operator<(const TaskKey& a, const TaskKey& b) {
      if (a.uin != b.uin) return static_cast<LONG>(a.uin) < static_cast<LONG>(b.uin);
      return a.size < b.size;
    }
  };
  struct TaskInfo {
    std::u16string url;
    BYTE size = 0;
    BOOL update = FALSE;
  };
  struct Running {
    TaskKey key;
    std::u16string url;  // the address the download started with
  };

  void Drop(const TaskKey& key);
  void Complete(const TaskKey& key, const TaskInfo& info, const std::u16string& path, DWORD task);

  std::map<TaskKey, TaskInfo> tasks_;
  std::set<TaskKey> pending_;
  std::map<DWORD, Running> running_;
  ComPtr<IMVDownloader> downloader_;
  CCallbackSinkHolder<CDownloadSink> sink_{this};
};

}  // namespace heads
