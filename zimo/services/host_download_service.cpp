#include "zimo/services/host_download_service.h"

#include <map>
#include <memory>
#include <string>

#include "platform/com/object.h"
#include "platform/os/file_roots.h"
#include "platform/os/http_download.h"
#include "zimo/core/host_core.h"

namespace zimo {

namespace {

constexpr char16_t kPlainRoot[] = u"OSRoot:";

// The caller names its file as a plain path; the transfers write host paths.
std::u16string HostPath(const std::u16string& file) {
  if (file.empty() || FS::IsFileSystemFile(file.c_str())) return file;
  return kPlainRoot + file;
}

class CHostDownloadService final : public com::Object<IHostDownloadService> {
 public:
  HRESULT StartDownload(BSTR url, BSTR file) override {
    UINT64 ignored = 0;
    return Start(CMVBSTR(url).Str(), CMVBSTR(file).Str(), nullptr, &ignored);
  }

  HRESULT StartDownloadEx(DWORD app, WORD version, IMVData* params, IHostDownloadTaskCallback* callback,
                          UINT64* task_id) override {
    if (!params || !task_id) return E_INVALIDARG;
    std::u16string url, file;
    params->Get(kDownloadUrl, &url);
    params->Get(kDownloadFileName, &file);
    return Start(url, file, callback, task_id);
  }

  HRESULT StopDownloadTask(UINT64 task_id) override {
    auto it = tasks_.find(task_id);
    if (it == tasks_.end()) return E_INVALIDARG;
    it->second->http.CancelDownload();
    ComPtr<IHostDownloadTaskCallback> callback = it->second->callback;
    tasks_.erase(it);
    if (callback) callback->OnTaskRemoved(task_id);
    return S_OK;
  }

 private:
  struct Task final : CMVHttpDownloadSink {
    Task(CHostDownloadService* owner, UINT64 id) : owner(owner), id(id) {}
    void OnProgress(CMVHttpDownload*, UINT64 done, UINT64 total) override {
      if (callback) callback->OnTaskProgress(id, done, total);
    }
    void OnHttpComplete(CMVHttpDownload*, DWORD result) override { owner->Complete(id, result); }

    CHostDownloadService* owner;
    UINT64 id;
    ComPtr<IHostDownloadTaskCallback> callback;
    CMVHttpDownload http;
  };

  HRESULT Start(const std::u16string& url, const std::u16string& file, IHostDownloadTaskCallback* callback,
                UINT64* task_id) {
    if (url.empty() || file.empty()) return E_INVALIDARG;
    const UINT64 id = next_id_++;
    auto task = std::make_unique<Task>(this, id);
    task->callback = callback;
    task->http.SetUIInterface(task.get());
    if (!task->http.Download(url.c_str(), HostPath(file).c_str())) return E_FAIL;
    *task_id = id;
    tasks_.emplace(id, std::move(task));
    if (callback) {
      callback->OnTaskCreated(id);
      callback->OnTaskStarted(id);
    }
    return S_OK;
  }

  void Complete(UINT64 id, DWORD result) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    // The callback may stop other tasks or release this service while it is called.
    ComPtr<CHostDownloadService> self(this);
    std::unique_ptr<Task> task = std::move(it->second);
    tasks_.erase(it);
    const bool done = result == kHttpDone || result == kHttpDoneOther;
    if (task->callback) task->callback->OnTaskComplete(id, done ? kDownloadOk : kDownloadFailed);
  }

  UINT64 next_id_ = 1;
  std::map<UINT64, std::unique_ptr<Task>> tasks_;
};

}  // namespace

ComPtr<IHostDownloadService> MakeHostDownloadService() { return com::Make<CHostDownloadService>(); }

void InstallHostDownloadService(CHostCore& core) {
  ComPtr<IHostDownloadService> service = MakeHostDownloadService();
  core.AddHostService(IHostDownloadService::kIid, [service] { return ComPtr<IUnknown>(service.get()); });
  core.AddHostClass(kDownloadParamsId, [](REFIID iid, void** out) {
    ComPtr<IMVData> params = Util::Data::CreateMVData();
    return params->QueryInterface(iid, out);
  });
}

}  // namespace zimo
