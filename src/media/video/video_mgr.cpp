#include "media/api/video_mgr.h"

#include <map>

#include "core/api/callback_key_str_table.h"
#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/path_text.h"
#include "core/api/service.h"
#include "net/api/cs_callback_sink.h"
#include "platform/os/file_ops.h"
#include "platform/services/downloader.h"

namespace {

constexpr char16_t kTag[] = u"SKMsg";
constexpr int kLogLevel = 3;
constexpr char16_t kFolder[] = u"SkribVideo//";

}  // namespace

CMVStringW VideoPicLocalPath(const CMVStringW& url) {
  return CMVStringW(GetPluginTempDir() + kFolder + RemoveInvalidPathChars(url));
}

class CMVSkribVideoMgr final : public com::Containable<Service<ISkribVideoMgr, IMVDownloadSink>> {
 public:
  static constexpr CLSID kClsid = "FA2F81C6-7D22-4102-920E-3DD538DDCFD5"_guid;

  ~CMVSkribVideoMgr() override {
    tasks_.clear();
    waiting_.Clear();
    if (downloader_) downloader_->SetSink(nullptr);
  }

  HRESULT OnInit() override {
    if (!CreateCoreObject(downloader_.PutVoid()) || !downloader_) return E_FAIL;
    downloader_->SetSink(this);
    return S_OK;
  }
  HRESULT OnExit() override {
    if (downloader_) downloader_->SetSink(nullptr);
    exited_ = true;
    return S_OK;
  }

  HRESULT DownloadVideoPic(BSTR url, BSTR* path, IMVCallbackKey* callback) override {
    if (!url) return E_FAIL;
    const CMVStringW key(CMVBSTR(url).Str());
    const CMVStringW local = VideoPicLocalPath(key);
    if (FS::IsFileExist(local.c_str())) {
      if (path) *path = SysAllocString(local.c_str());
      return S_OK;
    }
    if (waiting_.IsPending(key)) {
      waiting_.Add(key, callback);
      return S_FALSE;
    }
    if (FAILED(StartVideoDownload(key))) return E_FAIL;
    waiting_.Add(key, callback);
    return S_OK;
  }

  HRESULT RemoveCallback(IMVCallbackKey* callback) override {
    if (callback) waiting_.RemoveCallback(callback);
    return S_OK;
  }

  HRESULT GetLocalVideoPicPath(BSTR url, BSTR* path) override {
    if (!url) return E_FAIL;
    const CMVStringW local = VideoPicLocalPath(CMVBSTR(url).Str());
    if (!FS::IsFileExist(local.c_str())) return E_FAIL;
    if (path) *path = SysAllocString(local.c_str());
    return S_OK;
  }

  // The downloader's events; only the end of a task matters here.
  HRESULT OnTaskStart(DWORD) override { return S_OK; }
  HRESULT OnTaskProgress(DWORD, UINT64, UINT64) override { return S_OK; }
  HRESULT OnTaskCancel(DWORD) override { return S_OK; }
  HRESULT OnDownloadComplete(DWORD task_id, BSTR download_url, BSTR file_path, DWORD error, BOOL* handled) override {
    if (handled) *handled = TRUE;
    if (exited_) return E_UNEXPECTED;
    auto task = tasks_.find(task_id);
    if (task == tasks_.end()) {
      SKLOG(kLogLevel, kTag,
            u"TaskIt == m_mapVideoDownloadTask.end(), TaskId = %lu, bsDownloadUrl = %s, the picture file did not "
            u"download, ErrorCode=%lu",
            task_id, download_url ? download_url : u"", error);
      return E_FAIL;
    }
    const CMVStringW url = task->second;
    tasks_.erase(task);
    const CMVStringW downloaded(CMVBSTR(file_path).Str());
    if ((error != 0 && error != 1) || downloaded.empty() || !FS::IsFileExist(downloaded.c_str())) {
      SKLOG(kLogLevel, kTag, u"TaskId = %lu, bsDownloadUrl = %s, the picture file did not download, ErrorCode=%lu",
            task_id, url.c_str(), error);
      NotifyDownloadFailed(url);
      return E_FAIL;
    }
    const CMVStringW local = VideoPicLocalPath(url);
    const BOOL copied = FS::CopyFileW(downloaded.c_str(), local.c_str(), FALSE);
    FS::DeleteFileW(downloaded.c_str());
    // A path that does not exist is no picture for anybody.
    if (!copied) {
      SKLOG(kLogLevel, kTag, u"cannot keep the picture of %s", url.c_str());
      NotifyDownloadFailed(url);
      return E_FAIL;
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kVideoPicUrl, std::u16string(url));
    record->Set(kVideoPicPath, std::u16string(local));
    ComPtr<CMVSkribVideoMgr> hold(this);
    waiting_.Fire(CALLBACK_RESULT_SUCCEED, url, record.get());
    waiting_.Remove(url);
    return S_OK;
  }

 private:
  HRESULT StartVideoDownload(const CMVStringW& url) {
    if (!downloader_) return E_FAIL;
    DWORD task = static_cast<DWORD>(-1);
    if (FAILED(downloader_->CreateTask(CMVBSTR(url), 0, 0, &task))) return E_FAIL;
    tasks_[task] = url;
    if (FAILED(downloader_->StartTask(task))) {
      tasks_.erase(task);
      return E_FAIL;
    }
    return S_OK;
  }

  void NotifyDownloadFailed(const CMVStringW& url) {
    ComPtr<CMVSkribVideoMgr> hold(this);
    waiting_.Fire(CALLBACK_RESULT_FAILED, url, nullptr);
    waiting_.Remove(url);
  }

  ComPtr<IMVDownloader> downloader_;
  bool exited_ = false;
  CCallbackKeyStrTable waiting_;
  std::map<DWORD, CMVStringW> tasks_;
};
SKRIB_OBJECT_ENTRY(CMVSkribVideoMgr);

ComPtr<ISkribVideoMgr> GetVideoMgr() { return Util::Core::GetService<ISkribVideoMgr>(); }
