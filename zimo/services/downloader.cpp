/*
 * Runs HTTP downloads as numbered tasks and reports their course to one sink. Each task owns its
 * transfer and is also that transfer's listener, passing events on to the downloader under its id.
 * A task stays in the table from its creation until it completes or is cancelled; after that its
 * id is unknown. Its result value must therefore be read during the completion call.
 */
#include "zimo/services/downloader.h"

#include <map>
#include <memory>
#include <string>

#include "platform/com/object.h"
#include "platform/os/http_download.h"
#include "zimo/core/host_core.h"

namespace zimo {

namespace {

constexpr char16_t kErrornoName[] = u"Errorno";
// The answer of a server that has nothing for the address.
constexpr DWORD kNothingStatus = 204;
constexpr char16_t kNothingErrorno[] = u"-11113";

class CDownloader final : public com::Object<IMVDownloader> {
 public:
  HRESULT CreateTask(BSTR url, DWORD flags, DWORD reserved, DWORD* task_id) override {
    if (!task_id) return E_POINTER;
    // A null BSTR has length 0, so it is refused like an empty one.
    if (SysStringLen(url) == 0) return E_INVALIDARG;
    const DWORD id = next_id_++;
    auto task = std::make_unique<Task>(this, id);
    task->url.assign(url, SysStringLen(url));
    tasks_.emplace(id, std::move(task));
    *task_id = id;
    return S_OK;
  }

  HRESULT GetTaskValue(DWORD task_id, BSTR name, BSTR* value) override {
    if (!value) return E_POINTER;
    auto it = tasks_.find(task_id);
    if (it == tasks_.end()) return E_INVALIDARG;
    // A null name compares as an empty one and is refused too.
    if (std::u16string_view(name ? name : u"") != kErrornoName) return E_INVALIDARG;
    *value = SysAllocString(it->second->errorno.c_str());
    return S_OK;
  }

  HRESULT SetSink(IMVDownloadSink* sink) override {
    sink_ = sink;
    return S_OK;
  }

  HRESULT StartTask(DWORD task_id) override {
    auto it = tasks_.find(task_id);
    if (it == tasks_.end()) return E_INVALIDARG;
    Task& task = *it->second;
    // The listener is set before the transfer starts, so that no event can come without one.
    task.http.SetUIInterface(&task);
    if (!task.http.Download(task.url.c_str())) return E_FAIL;
    if (sink_) ComPtr<IMVDownloadSink>(sink_)->OnTaskStart(task_id);
    return S_OK;
  }

  HRESULT CancelTask(DWORD task_id) override {
    auto it = tasks_.find(task_id);
    if (it == tasks_.end()) return S_FALSE;
    it->second->http.CancelDownload();
    // The task goes before the sink hears of it: a second cancel of this id from inside
    // OnTaskCancel finds nothing and returns S_FALSE.
    tasks_.erase(it);
    if (sink_) ComPtr<IMVDownloadSink>(sink_)->OnTaskCancel(task_id);
    return S_OK;
  }

 private:
  struct Task final : CMVHttpDownloadSink {
    Task(CDownloader* owner, DWORD id) : owner(owner), id(id) {}

    void OnProgress(CMVHttpDownload*, UINT64 done, UINT64 total) override { owner->Progress(id, done, total); }
    void OnHttpComplete(CMVHttpDownload*, DWORD result) override { owner->Complete(id, result); }

    // Not counted: the owner's table holds the task, and a counted reference back would keep both
    // alive.
    CDownloader* owner;
    DWORD id;
    std::u16string url;
    std::u16string errorno = u"0";
    CMVHttpDownload http;
  };

  void Progress(DWORD id, UINT64 done, UINT64 total) {
    // The temporary reference keeps the sink alive through the call, even if the sink replaces
    // itself with SetSink.
    if (sink_) ComPtr<IMVDownloadSink>(sink_)->OnTaskProgress(id, done, total);
  }

  void Complete(DWORD id, DWORD result) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    Task& task = *it->second;
    const bool done = result == kHttpDone || result == kHttpDoneOther;
    // Set before the sink is called, so that GetTaskValue can tell it: a finished transfer with
    // status 204 reads "-11113", any other outcome keeps "0".
    if (done && task.http.GetStatusCode() == kNothingStatus) task.errorno = kNothingErrorno;
    // The sink may release this object or cancel other tasks while it is called.
    ComPtr<CDownloader> self(this);
    ComPtr<IMVDownloadSink> sink = sink_;
    if (sink) {
      CMVBSTR url(task.url);
      CMVBSTR path(done ? task.http.GetDownloadedFilePath() : std::u16string());
      BOOL handled = FALSE;
      sink->OnDownloadComplete(id, url, path, result, &handled);
    }
    // Erased by id, since the sink may have cancelled this task and left the iterator invalid; an
    // id already gone is ignored.
    tasks_.erase(id);
  }

  DWORD next_id_ = 1;
  std::map<DWORD, std::unique_ptr<Task>> tasks_;
  ComPtr<IMVDownloadSink> sink_;
};

}  // namespace

ComPtr<IMVDownloader> MakeDownloader() { return com::Make<CDownloader>(); }

void InstallDownloader(CHostCore& core) {
  // Each creation gets its own downloader, with its own tasks and sink.
  core.AddHostClass(IMVDownloader::kIid, [](REFIID iid, void** out) {
    ComPtr<IMVDownloader> object = MakeDownloader();
    return object->QueryInterface(iid, out);
  });
}

}  // namespace zimo
