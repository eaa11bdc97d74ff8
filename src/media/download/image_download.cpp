/*
 * Runs a small queue of picture downloads through the host's download service. A request enters
 * queue_ under its sized URL, DownloadNext moves it to running_ when a place is free, and the
 * service's callback leads to OnTaskComplete, which files the picture, queues a second attempt or
 * fires the event. The sized URL is the key that ties queue_, running_ and temp_files_ together,
 * and the state byte in queue_ tells which attempt an entry is at. Completion and cancelling give
 * up their place in running_ first and call DownloadNext afterwards, since that method starts
 * nothing while running_ is full.
 */
#include "media/download/image_download.h"

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "media/api/cx_host_file.h"
#include "media/api/image_mgr.h"
#include "media/api/image_names.h"
#include "platform/imaging/cx_image.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/taskline/async_loops.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Image";
constexpr char16_t kQueueTag[] = u"CSkribImageXFDownload";
constexpr int kLogLevel = 3;
// Who asks the host's download service, as the host knows it.
constexpr DWORD kDownloadAppId = 250101;
constexpr char16_t kTempExtension[] = u".tmp";
constexpr char16_t kPlainRoot[] = u"OSRoot:";
// Downloads that are no picture are kept here for a look.
constexpr char16_t kRejectedFolder[] = u"GlobalSysRoot:SkribImage\\";

// The end of a download that could not start is told on a later turn of the loop: the caller that asked
// for it hears that it was started, and listens for its end, only once that call has returned.
void TellNotStarted(const CMVStringW& url, BYTE size) {
  // The URL and size are captured by value because the posted call runs after the caller's own
  // variables are gone.
  auto tell = [url, size] {
    FireNamed(u"OnDownloadImageComplete", &ISkribImageDownloadEvt::OnDownloadImageComplete, kImageDownloadFailed,
              CMVBSTR(url), size, CMVBSTR(u""));
  };
  Taskline::MessageLoop* loop = Util::Misc::IsInitAsyncMsgLoop() ? Util::Misc::GetMainThreadLoop() : nullptr;
  if (loop) {
    loop->PostTask(std::move(tell));
  } else {
    // With no loop to post to, the event is fired at once, inside the caller's call.
    tell();
  }
}

}  // namespace

// Receives the service's task events and passes just the completion on to the owner through the
// owner link; the other notifications are answered with E_NOTIMPL.
class CSkribImageXFDownload::TaskCallback final : public com::Object<IHostDownloadTaskCallback>,
                                                  public detail::OwnerLink<CSkribImageXFDownload> {
 public:
  explicit TaskCallback(CSkribImageXFDownload* owner) : OwnerLink(owner) {}

  HRESULT OnTaskCreated(UINT64) override { return E_NOTIMPL; }
  HRESULT OnTaskStarted(UINT64) override { return E_NOTIMPL; }
  HRESULT OnTaskProgress(UINT64, UINT64, UINT64) override { return E_NOTIMPL; }
  HRESULT OnTaskComplete(UINT64 task_id, DWORD error) override {
    return Forward(&CSkribImageXFDownload::OnTaskComplete, task_id, error);
  }
  HRESULT OnTaskRemoved(UINT64) override { return E_NOTIMPL; }
};

CSkribImageXFDownload::CSkribImageXFDownload() : callback_(this) {
  service_ = Util::Core::GetService<IHostDownloadService>();
}

CSkribImageXFDownload::~CSkribImageXFDownload() = default;

HRESULT CSkribImageXFDownload::DownloadImage(const CMVStringW& url, BYTE size) {
  // An entry that already exists keeps its state, so asking again for a picture that is waiting or
  // running starts no second task.
  queue_.try_emplace(MakeSizedImageUrl(url, size), kFirstWaiting);
  DownloadNext();
  return S_OK;
}

CMVStringW CSkribImageXFDownload::TempPath(const CMVStringW& sized) const {
  CMVStringW path(FS::ConvertToPureFile(GetImageCacheDir().c_str()));
  if (!path.empty() && path.back() != u'/') path += u'/';
  // The cache name may hold slashes from the URL, so "a/b.png/240" becomes the file "240.tmp" in
  // the folder "a\b.png" once the separators are turned below.
  path += MakeImageCacheName(sized) + kTempExtension;
  path.Replace(u"/", u"\\");
  return path;
}

// One call starts at most one download; the loop goes round again just after an empty URL or a
// failed start. It ends because each failed start moves an entry from its first to its second
// attempt or removes it.
void CSkribImageXFDownload::DownloadNext() {
  while (running_.size() < kMaxRunning) {
    // The search follows the map's key order, so waiting pictures are taken by URL and not by the
    // time they were asked for.
    auto it = queue_.begin();
    while (it != queue_.end() && it->second != kFirstWaiting && it->second != kSecondWaiting) ++it;
    if (it == queue_.end()) return;
    // A copy, because the entry may be erased below while the URL is still needed for the log and
    // the event.
    const CMVStringW sized = it->first;
    if (sized.empty()) {
      queue_.erase(it);
      SKLOG(kLogLevel, kTag, u"the picture URL is empty; taking the next one");
      continue;
    }
    const CMVStringW temp = TempPath(sized);
    // Stored before the start, since OnTaskComplete looks up the file by the sized URL; a second
    // attempt overwrites the same entry.
    temp_files_[sized] = temp;

    ComPtr<IMVData> params;
    CreateObjectByIid(kDownloadParamsId, IMVData::kIid, params.PutVoid());
    UINT64 task_id = 0;
    // Stays a failure when the service or the parameter object is missing, which then counts as a
    // failed start like one the service reports.
    HRESULT hr = E_FAIL;
    if (service_ && params) {
      params->Set(kDownloadUrl, std::u16string(sized));
      params->Set(kDownloadFileName, std::u16string(temp));
      hr = service_->StartDownloadEx(kDownloadAppId, GetIMVersionNumber(), params.get(), callback_.get(), &task_id);
    }
    if (FAILED(hr)) {
      if (it->second == kFirstWaiting) {
        it->second = kSecondWaiting;
        SKLOG(kLogLevel, kTag, u"the first download of %s failed to start", sized.c_str());
      } else {
        queue_.erase(it);
        SKLOG(kLogLevel, kTag, u"the second download of %s failed to start; it is given up", sized.c_str());
        CMVStringW url;
        BYTE size = SkribImage::DOWNLOAD_SIZE_RAW;
        // The split writes size only when it finds a known suffix, so a URL without one keeps
        // DOWNLOAD_SIZE_RAW.
        if (!SplitSizedImageUrl(sized, &url, &size)) url = sized;
        TellNotStarted(url, size);
      }
      continue;
    }
    SKLOG(kLogLevel, kQueueTag, u"StartDownloadEx succeeded, task %I64u", task_id);
    running_[task_id] = sized;
    if (it->second == kFirstWaiting) {
      it->second = kFirstRunning;
      SKLOG(kLogLevel, kTag, u"the first download of %s starts", sized.c_str());
    } else {
      it->second = kSecondRunning;
      SKLOG(kLogLevel, kTag, u"the second download of %s starts", sized.c_str());
    }
    return;
  }
}

CMVStringW CSkribImageXFDownload::FileDownload(const CMVStringW& sized, const CMVStringW& temp_host_path) {
  CxImage image;
  {
    // The inner scope ends the file object before the same file is copied or renamed below.
    CxHostFile file(temp_host_path, CxHostFile::kRead);
    if (!file.IsOpen() || !image.Decode(&file, kCxFormatUnknown)) image = CxImage();
  }
  if (!image.IsValid()) {
    SKLOG(kLogLevel, kTag, u"the download of %s is no picture; the data may be incomplete", sized.c_str());
    FS::CreateDirectoryW(kRejectedFolder);
    const std::u16string name = Util::FS::GetFileName(temp_host_path.c_str());
    FS::CopyFileW(temp_host_path.c_str(), (kRejectedFolder + name).c_str(), FALSE);
    SKLOG(kLogLevel, kTag, u"kept the file that is no picture as %s", name.c_str());
    return {};
  }
  const DWORD type = image.GetType();
  // The extension comes from the decoded format, not from the URL. This path is spelled from the
  // cache root for the listeners, while the rename below works on the host path.
  CMVStringW path = GetImageCacheDir() + MakeImageCacheName(sized) + ImageExtension(type);
  CMVStringW base;
  // The temporary name ends in ".tmp", so the cut takes off exactly that: "240.tmp" becomes
  // "240.png" for a PNG.
  SplitFileExtension(temp_host_path, &base, nullptr);
  const CMVStringW moved = base + ImageExtension(type);
  // A picture that could not be filed is not in the cache, whatever it was.
  if (!FS::RenameFile(temp_host_path.c_str(), moved.c_str())) {
    SKLOG(kLogLevel, kTag, u"cannot file the picture of %s", sized.c_str());
    return {};
  }
  SKLOG(kLogLevel, kTag, u"the picture is filed as %s", moved.c_str());
  return path;
}

HRESULT CSkribImageXFDownload::OnTaskComplete(UINT64 task_id, DWORD error) {
  SKLOG(kLogLevel, kQueueTag, u"u64TaskID = %llu, dwErrorCode = %lu", task_id, error);
  auto task = running_.find(task_id);
  // A task cancelled earlier has already left running_, so a late callback for it ends here
  // without an event.
  if (task == running_.end()) {
    SKLOG(kLogLevel, kQueueTag, u"abnormal callback of task %I64u", task_id);
    return E_FAIL;
  }
  const CMVStringW sized = task->second;
  // The place is freed first, so that the DownloadNext calls further down can fill it.
  running_.erase(task);
  CMVStringW url;
  BYTE size = SkribImage::DOWNLOAD_SIZE_240;
  if (!SplitSizedImageUrl(sized, &url, &size)) {
    url = sized;
    size = SkribImage::DOWNLOAD_SIZE_RAW;
  }
  SKLOG(kLogLevel, kQueueTag, u"strFullUrl=%s, strUrl=%s, cSize=%d", sized.c_str(), url.c_str(), int{size});

  BYTE result = kImageDownloadFailed;
  CMVStringW path;
  if (error != 0) {
    SKLOG(kLogLevel, kTag, u"the download of %s failed with %lu", sized.c_str(), error);
  } else {
    auto temp = temp_files_.find(sized);
    if (temp == temp_files_.end()) {
      SKLOG(kLogLevel, kQueueTag, u"abnormal callback: no file for %s", sized.c_str());
      return E_FAIL;
    }
    SKLOG(kLogLevel, kQueueTag, u"the data of %s arrived", sized.c_str());
    const CMVStringW temp_path = temp->second;
    temp_files_.erase(temp);
    const CMVStringW temp_host_path(Util::FS::CombinePath(kPlainRoot, temp_path.c_str()));
    SKLOG(kLogLevel, kQueueTag, u"strFSRootFilePath = %s, strDownloadFilePath = %s", temp_host_path.c_str(),
          temp_path.c_str());
    path = FileDownload(sized, temp_host_path);
    if (!path.empty()) result = kImageDownloadOk;
  }

  auto entry = queue_.find(sized);
  // A cancelled URL is no longer queued: nobody waits for its event.
  if (entry == queue_.end()) {
    DownloadNext();
    return S_OK;
  }
  // A file that is no picture or cannot be renamed counts as a failure just like a service error.
  // The first failure is retried without an event; the second one falls through and is reported.
  if (result == kImageDownloadFailed && entry->second != kSecondRunning) {
    entry->second = kSecondWaiting;
    DownloadNext();
    return S_OK;
  }
  // Erased before the event fires, so a listener that asks for the same picture again from its
  // handler gets a new entry.
  queue_.erase(entry);
  FireNamed(u"OnDownloadImageComplete", &ISkribImageDownloadEvt::OnDownloadImageComplete, result, CMVBSTR(url), size,
            CMVBSTR(path));
  DownloadNext();
  return S_OK;
}

HRESULT CSkribImageXFDownload::CancelDownloadImage(const CMVStringW& url, BYTE size) {
  const CMVStringW sized = MakeSizedImageUrl(url, size);
  auto entry = queue_.find(sized);
  if (entry == queue_.end()) return E_FAIL;
  const BYTE state = entry->second;
  queue_.erase(entry);
  // A waiting entry has no task, so removing it from the queue is all there is to cancel.
  if (state == kFirstWaiting || state == kSecondWaiting) return S_OK;
  for (auto it = running_.begin(); it != running_.end(); ++it) {
    if (it->second != sized) continue;
    // The task is stopped by its id, which has to be read before the entry is erased.
    if (service_) service_->StopDownloadTask(it->first);
    running_.erase(it);
    // The place it held may go to a waiting picture at once.
    DownloadNext();
    return S_OK;
  }
  return E_FAIL;
}
