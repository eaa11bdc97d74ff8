#include "social/heads/head_download_queue.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "platform/imaging/cx_image.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "social/api/custom_head_files.h"
#include "social/api/custom_head_mgr.h"

namespace heads {

namespace {

constexpr char16_t kLogTag[] = u"Skrib|Head";
constexpr std::size_t kMaxRunning = 2;
constexpr DWORD kNoTask = 0xFFFFFFFF;
constexpr DWORD kDownloaded = 0;
constexpr DWORD kDownloadedOther = 1;
constexpr int kServerHasNothing = -11113;
constexpr char16_t kErrorno[] = u"Errorno";
constexpr char16_t kInspectionFolder[] = u"GlobalSysRoot:CustomHeadFile\\";

bool IsPicture(const std::u16string& path) {
  const std::u16string plain = FS::ConvertToPureFile(path.c_str());
  if (plain.empty()) return false;
  std::ifstream in(std::filesystem::path(plain), std::ios::binary);
  if (!in) return false;
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CxImage image;
  return !bytes.empty() && image.Decode(bytes.data(), bytes.size(), kCxFormatUnknown) && image.IsValid();
}

int Errorno(IMVDownloader* downloader, DWORD task) {
  CMVBSTR value;
  if (!downloader || FAILED(downloader->GetTaskValue(task, CMVBSTR(kErrorno), &value)) || value.IsNull()) return 0;
  try {
    return std::stoi(std::string(value.View().begin(), value.View().end()));
  } catch (...) {
    return 0;
  }
}

}  // namespace

CHeadDownloadQueue::CHeadDownloadQueue() {
  ComPtr<IMVDownloader> downloader;
  if (CreateCoreObject(downloader.PutVoid()) && downloader && sink_.get()) {
    downloader_ = downloader;
    sink_->SetCompleteHandler(&CHeadDownloadQueue::OnDownloadComplete);
    downloader_->SetSink(sink_.get());
  }
}

// Downloads under way are not cancelled; their completions reach nobody.
CHeadDownloadQueue::~CHeadDownloadQueue() {
  pending_.clear();
  running_.clear();
  sink_.Reset();
  if (downloader_) downloader_->SetSink(nullptr);
}

HRESULT CHeadDownloadQueue::AddDownloadTask(DWORD uin, const std::u16string& url, BYTE size, BOOL update) {
  if (url.empty() || uin == 0) return E_FAIL;
  const TaskKey key{uin, size};
  tasks_[key] = TaskInfo{url, size, update};
  pending_.insert(key);
  StartNextDownload();
  return S_OK;
}

BOOL CHeadDownloadQueue::StartNextDownload() {
  if (pending_.empty()) return FALSE;
  if (running_.size() >= kMaxRunning) {
    SKLOG(3, kLogTag, u"%s", u"two head downloads run; the new task waits");
    return TRUE;
  }
  if (!downloader_) return FALSE;
  auto next = pending_.begin();
  for (; next != pending_.end(); ++next) {
    bool busy = false;
    for (const auto& [id, run] : running_) busy = busy || !(run.key < *next || *next < run.key);
    if (!busy) break;
  }
  if (next == pending_.end()) return FALSE;
  const TaskKey key = *next;
  auto info = tasks_.find(key);
  if (info == tasks_.end()) {
    pending_.erase(key);
    return FALSE;
  }
  if (info->second.url.empty()) {
    Drop(key);
    SKLOG(3, kLogTag, u"uin = %lu has an empty head URL; the next one is downloaded", key.uin);
    return StartNextDownload();
  }
  const std::u16string address = MakeCustomHeadDownloadUrl(info->second.url, info->second.size);
  SKLOG(3, kLogTag, u"download head uin = %lu, size = %lu", key.uin, key.size);
  DWORD task = kNoTask;
  downloader_->CreateTask(CMVBSTR(address), 0, 0, &task);
  running_[task] = Running{key, info->second.url};
  SKLOG(3, kLogTag, u"head download task %lu added", task);
  if (FAILED(downloader_->StartTask(task))) {
    running_.erase(task);
    Drop(key);
    SKLOG(3, kLogTag, u"the head download of uin = %lu could not be launched", key.uin);
    return StartNextDownload();
  }
  SKLOG(3, kLogTag, u"head download task %lu launched", task);
  return TRUE;
}

void CHeadDownloadQueue::Drop(const TaskKey& key) {
  pending_.erase(key);
  tasks_.erase(key);
}

HRESULT CHeadDownloadQueue::OnDownloadComplete(DWORD task, BSTR url, BSTR path, DWORD error, BOOL* handled) {
  SKLOG(3, kLogTag, u"head download complete, error = %lu", error);
  if (handled) *handled = TRUE;
  auto run = running_.find(task);
  if (run == running_.end()) {
    SKLOG(3, kLogTag, u"unexpected head download completion, task = %lu", task);
    return E_FAIL;
  }
  const TaskKey key = run->second.key;
  const std::u16string started_with = run->second.url;
  running_.erase(run);
  const std::u16string downloaded = path ? std::u16string(path, SysStringLen(path)) : std::u16string();
  auto info = tasks_.find(key);
  if (error != kDownloaded && error != kDownloadedOther) {
    SKLOG(3, kLogTag, u"head download %lu of uin = %lu failed, error = %lu", task, key.uin, error);
    if (info != tasks_.end()) {
      FireNamed(u"OnCustomHeadUpdateEvt", &ISkribCustomHeadEvt::OnCustomHeadUpdateEvt, key.uin, info->second.size);
    }
  } else if (info != tasks_.end() && info->second.url != started_with) {
    // The key was queued again with another address meanwhile: this picture is the old one.
    FS::DeleteFileW(downloaded.c_str());
    StartNextDownload();
    return S_OK;
  } else if (info != tasks_.end()) {
    Complete(key, info->second, downloaded, task);
  }
  Drop(key);
  StartNextDownload();
  return S_OK;
}

void CHeadDownloadQueue::Complete(const TaskKey& key, const TaskInfo& info, const std::u16string& path, DWORD task) {
  if (!IsPicture(path)) {
    SKLOG(3, kLogTag, u"head of uin = %lu downloaded, but the file is no valid picture", key.uin);
    const std::u16string keep = std::u16string(kInspectionFolder) + Util::FS::GetFileName(path.c_str());
    FS::CreateDirectoryW(kInspectionFolder);
    FS::CopyFileW(path.c_str(), keep.c_str(), FALSE);
    return;
  }
  const std::u16string name = BuildCustomHeadFileName(info.url, info.size);
  std::u16string target;
  if (Errorno(downloader_.get(), task) == kServerHasNothing) {
    SKLOG(3, kLogTag, u"the head server has nothing for uin = %lu, size = %lu", key.uin, DWORD{info.size});
  } else if (!IsUsableHeadFileName(name)) {
    SKLOG(3, kLogTag, u"the head URL of uin = %lu names no file inside the head folder", key.uin);
  } else {
    target = GetCustomHeadFolder(!info.update) + name;
    if (!FS::CopyFileW(path.c_str(), target.c_str(), FALSE)) SKLOG(3, kLogTag, u"%s", u"copying the head failed");
    if (!FS::IsFileExist(target.c_str())) {
      SKLOG(3, kLogTag, u"%s", u"no head file at the target");
      target.clear();
    }
  }
  FS::DeleteFileW(path.c_str());
  if (!target.empty()) {
    if (info.update) {
      FireNamed(u"OnCustomHeadUpdateEvt", &ISkribCustomHeadEvt::OnCustomHeadUpdateEvt, key.uin, info.size);
    } else {
      CMVBSTR file(target);
      FireNamed(u"OnFetchCustomHeadEvt", &ISkribCustomHeadEvt::OnFetchCustomHeadEvt, key.uin, info.size, file.get());
    }
  }
  SKLOG(3, kLogTag, u"head of uin = %lu, size = %lu stored", key.uin, DWORD{info.size});
}

}  // namespace heads
