#include "media/upload/image_upload.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/log.h"
#include "data/config/api/common_csc_mgr.h"
#include "media/api/cx_host_file.h"
#include "media/api/image_names.h"
#include "media/api/image_types.h"
#include "platform/imaging/cx_image.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/os/mv_file.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/login_key_service.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Image";
constexpr int kLogLevel = 3;
constexpr char16_t kFilePart[] = u"SkribImage";
constexpr LONG kMaxWidth = 2000;
constexpr LONG kMaxHeight = 10000;
// A picture is read whole before it is shrunk. Its head may claim any size: a head beyond this many pixels is
// refused before its pixels are read, and those of a picture that passes get 8 bytes each (16-bit colours), at most
// 512 MB in all.
constexpr UINT64 kMaxSourcePixels = UINT64{1} << 27;
constexpr UINT64 kMaxDecodeBytes = kMaxSourcePixels * 4;
constexpr UINT64 kMegabyte = 1024 * 1024;
constexpr BYTE kJpegQuality = 90;
constexpr DWORD kNewFileMode = kFileWrite | kFileCreate | kFileTruncate;

inline constexpr Key<BYTE> kUploadType{u"cUploadType"};
inline constexpr Key<std::u16string> kImageFullPath{u"strImageFullPath"};
inline constexpr Key<INT> kRetCodeOut{u"iRetCode"};
inline constexpr Key<std::u16string> kRetUrlOut{u"strRetUrl"};
inline constexpr Key<std::u16string> kRetMsgOut{u"strRetMsg"};
inline constexpr Key<ComPtr<IMVArray>> kUploadResult{u"arrUploadResult"};
inline constexpr Key<INT> kRetCode{u"RetCode"};
inline constexpr Key<std::u16string> kRetMsg{u"RetMsg"};
inline constexpr Key<ComPtr<IMVArray>> kRetUrl{u"RetUrl"};

ComPtr<IMVData> RecordAt(IMVArray* images, DWORD index) {
  ComPtr<IMVData> record;
  if (images) images->GetAt(index, &record);
  return record;
}

// A key held as narrow text.
CMVStringW KeyText(IMVLoginKeyService* keys, std::u16string_view name) {
  MVBuffer bytes;
  if (!keys || FAILED(keys->GetKeyBuffer(name, &bytes)) || bytes.empty()) return {};
  return CMVStringW(std::u16string(bytes.begin(), bytes.end()));
}

CMVStringW Decimal(UINT64 value) {
  CMVStringW text;
  text.Format(u"%I64u", value);
  return text;
}

}  // namespace

CSkribImageUpload::CSkribImageUpload() = default;

CSkribImageUpload::~CSkribImageUpload() {
  for (auto& [http, task] : running_) http->CancelDownload();
  waiting_.Clear();
}

bool CSkribImageUpload::IsInUse(const CMVStringW& path) const {
  auto same = [&](const std::unique_ptr<UploadImageTask>& task) {
    return FS::ConvertToPureFile(task->upload_path.c_str()) == FS::ConvertToPureFile(path.c_str()) ||
           FS::ConvertToPureFile(ToHostPath(task->src_path).c_str()) == FS::ConvertToPureFile(path.c_str());
  };
  return std::any_of(pending_.begin(), pending_.end(), [&](const auto& p) { return same(p.second); }) ||
         std::any_of(running_.begin(), running_.end(), [&](const auto& p) { return same(p.second); });
}

CMVStringW CSkribImageUpload::PrepareUploadCopy(const CMVStringW& path) const {
  const CMVStringW source = ToHostPath(path);
  CxImage image;
  DWORD type = kCxFormatUnknown;
  {
    CxHostFile in(source, CxHostFile::kRead);
    std::vector<BYTE> bytes;
    if (!in.IsOpen() || !in.ReadAll(&bytes)) {
      SKLOG(kLogLevel, kTag, u"the picture %s cannot be read", source.c_str());
      return {};
    }
    type = CxImageFindFormat(bytes.data(), bytes.size());
    DWORD head_w = 0, head_h = 0;
    if (!CxImageFindSize(bytes.data(), bytes.size(), &head_w, &head_h)) {
      SKLOG(kLogLevel, kTag, u"the file %s is no picture", source.c_str());
      return {};
    }
    const UINT64 pixels = UINT64{head_w} * head_h;
    if (pixels > kMaxSourcePixels) {
      SKLOG(kLogLevel, kTag, u"the picture %s is too large to send: %lu x %lu pixels", source.c_str(), head_w, head_h);
      return {};
    }
    image.SetDecodeLimit(static_cast<int>(std::min(pixels * 8, kMaxDecodeBytes) / kMegabyte + 1));
    if (!image.Decode(bytes.data(), bytes.size(), type)) {
      SKLOG(kLogLevel, kTag, u"the picture %s does not decode", source.c_str());
      return {};
    }
  }
  const LONG w = static_cast<LONG>(image.GetWidth()), h = static_cast<LONG>(image.GetHeight());
  LONG nw = w, nh = h;
  if (w > kMaxWidth) {
    nw = kMaxWidth;
    nh = static_cast<LONG>(static_cast<double>(kMaxWidth) / w * h);
  }
  if (nh > kMaxHeight) {
    nh = kMaxHeight;
    nw = static_cast<LONG>(static_cast<double>(kMaxHeight) / h * w);
  }
  CxImage sized;
  if (nw != w || nh != h) {
    if (!image.Resample2(std::max<LONG>(nw, 1), std::max<LONG>(nh, 1), kCxInterpolationNearest, kCxOverflowRepeat,
                         &sized)) {
      return {};
    }
  } else {
    sized = image;
  }

  CMVStringW name(Util::FS::GetFileName(source.c_str()));
  name.MakeLower();
  if (type == kCxFormatPng) name.Replace(u".png", u".jpg");
  if (type == kCxFormatBmp) name.Replace(u".bmp", u".jpg");
  CMVStringW base, extension;
  SplitFileExtension(name, &base, &extension);
  CMVStringW dest = GetImageCacheDir() + name;
  // A file in the way goes, unless it is a picture that is still to be sent: then the
  // copy takes the next free name.
  const std::u16string plain_source = FS::ConvertToPureFile(source.c_str());
  while (FS::IsFileExist(dest.c_str())) {
    const bool keep = FS::ConvertToPureFile(dest.c_str()) == plain_source || IsInUse(dest);
    if (!keep && FS::DeleteFileW(dest.c_str())) break;
    base += u"1";
    dest = GetImageCacheDir() + base + extension;
  }

  if (type == kCxFormatGif) {
    // An animated picture keeps its frames.
    return FS::CopyFileW(source.c_str(), dest.c_str(), FALSE) ? dest : CMVStringW();
  }
  ComPtr<IMVFile> out;
  if (FAILED(FS::CreateFileW(dest.c_str(), kNewFileMode, out.Put())) || !out) return {};
  CxMVFile file(out.get());
  sized.SetJpegQuality(kJpegQuality);
  if (!sized.Encode(&file, kCxFormatJpg)) {
    out->Close();
    FS::DeleteFileW(dest.c_str());
    return {};
  }
  if (FAILED(out->Close())) return {};
  return dest;
}

HRESULT CSkribImageUpload::UploadImage(IMVArray* images, IMVCallbackKey* key, DWORD* task_id) {
  if (!images) {
    SKLOG(kLogLevel, kTag, u"the parameter parrDataImage is NULL");
    return E_FAIL;
  }
  const DWORD id = next_task_id_;
  task_arrays_[id] = images;
  finished_[id] = 0;
  const DWORD count = images->GetCount();
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMVData> record = RecordAt(images, i);
    if (!record) continue;
    auto task = std::make_unique<UploadImageTask>();
    task->upload_type = record->Value(kUploadType, BYTE{0});
    task->src_path = record->Value(kImageFullPath);
    task->upload_path = PrepareUploadCopy(task->src_path);
    task->task_id = id;
    task->index = static_cast<BYTE>(i);
    pending_[id + i] = std::move(task);
  }
  waiting_.Add(id, key);
  if (task_id) *task_id = id;
  next_task_id_ += count;
  // A task without pictures has nothing left to wait for.
  if (count == 0) {
    CompleteTask(id, CALLBACK_RESULT_SUCCEED);
    return S_OK;
  }
  UploadNext();
  return S_OK;
}

CMVHttpDownload* CSkribImageUpload::TakeHttp() {
  for (auto& [http, in_use] : http_pool_) {
    if (!in_use && !running_.count(http.get())) {
      in_use = 1;
      return http.get();
    }
  }
  if (http_pool_.size() >= kMaxHttp) return nullptr;
  auto http = std::make_unique<CMVHttpDownload>();
  CMVHttpDownload* raw = http.get();
  http_pool_.emplace_back(std::move(http), 1);
  return raw;
}

void CSkribImageUpload::UploadNext() {
  while (!pending_.empty()) {
    CMVHttpDownload* http = TakeHttp();
    if (!http) return;
    auto next = pending_.begin();
    std::unique_ptr<UploadImageTask> task = std::move(next->second);
    pending_.erase(next);
    if (InternelUploadImage(http, *task)) {
      running_[http] = std::move(task);
      continue;
    }
    SKLOG(kLogLevel, kTag, u"calling InternelUploadImage failed");
    if (!task->upload_path.empty()) FS::DeleteFileW(task->upload_path.c_str());
    for (auto& [pooled, in_use] : http_pool_) {
      if (pooled.get() == http) in_use = 0;
    }
    FinishPicture(task->task_id, CALLBACK_RESULT_FAILED);
  }
}

BOOL CSkribImageUpload::InternelUploadImage(CMVHttpDownload* http, const UploadImageTask& task) {
  http->ResetFormData();
  http->ClearRequestHeader();
  http->SetWithCookie(FALSE);

  ComPtr<IMVLoginKeyService> keys = Util::Core::GetService<IMVLoginKeyService>();
  const CMVStringW client_key(Util::Misc::Get32ByteValueAddedSign());
  const CMVStringW skey = KeyText(keys.get(), kLoginKeyWeb);
  if (client_key.empty() || skey.empty()) {
    SKLOG(kLogLevel, kTag, u"the signature is empty");
    return FALSE;
  }
  CMVStringW cookie;
  cookie.Format(u"clientuin=%lu;  clientkey=%s;  skey=%s;", Util::Contact::GetSelfUin(), client_key.c_str(),
                skey.c_str());
  http->AddInfo(u"Cookie", cookie.c_str());

  DWORD ip = 0;
  Util::Network::GetLocalIP(&ip, 0);
  const struct {
    const char16_t* name;
    CMVStringW value;
  } fields[] = {
      {u"Localeid", Decimal(NLS::GetLCID())},
      {u"SeqId", Decimal(task.task_id + task.index)},
      {u"UploadImgName", CMVStringW(Util::FS::GetFileName(task.upload_path.c_str()))},
      {u"Cmd", Decimal(task.upload_type)},
      {u"ImgHashStr", GetFileHashText(task.upload_path)},
      {u"ClientIp", CMVStringW(Util::Network::IPToString(ip))},
      {u"CldVer", Decimal(GetIMVersionNumber())},
      {u"SrcImgSize", FormatImageSizeText(task.upload_path)},
      {u"ImgFullPath", task.upload_path},
      {u"SrcImgHashStr", GetFileHashText(task.src_path)},
      {u"ImgDoc", CMVStringW()},
  };
  for (const auto& field : fields) http->AddFormData(field.name, field.value.c_str());

  ComPtr<ISkribCommonCSCMgr> config;
  CMVBSTR url;
  if (!GetCommonCSCMgr(config.Put()) || !config || FAILED(config->GetImageUploadURL(&url)) || url.Length() == 0) {
    SKLOG(kLogLevel, kTag, u"the image upload URL is not available");
    return FALSE;
  }
  http->SetUIInterface(this);
  const BOOL started = http->UploadFormData(url, kFilePart, task.upload_path.c_str());
  // A picture that no copy could be made of is named by its source.
  const CMVStringW& named = task.upload_path.empty() ? task.src_path : task.upload_path;
  if (started) {
    SKLOG(kLogLevel, kTag, u"the upload of %s started", named.c_str());
  } else {
    SKLOG(kLogLevel, kTag, u"the upload of %s could not start", named.c_str());
  }
  return started;
}

void CSkribImageUpload::OnHttpComplete(CMVHttpDownload* http, DWORD result) {
  if (!http) return;
  auto free_http = [&] {
    for (auto& [pooled, in_use] : http_pool_) {
      if (pooled.get() == http) in_use = 0;
    }
  };
  auto running = running_.find(http);
  if (running == running_.end()) {
    SKLOG(kLogLevel, kTag, u"an error occurred while uploading: no picture for the finished request");
    free_http();
    UploadNext();
    return;
  }
  std::unique_ptr<UploadImageTask> task = std::move(running->second);
  running_.erase(running);
  free_http();

  INT code = 1;
  if (result != kHttpDone && result != kHttpDoneOther) {
    SKLOG(kLogLevel, kTag, u"the upload failed with %lu", result);
  } else {
    const CMVStringW reply_path(http->GetDownloadedFilePath());
    SKLOG(kLogLevel, kTag, u"the upload succeeded; the reply is %s", reply_path.c_str());
    ComPtr<IMVData> reply;
    if (!ParseUploadReplyFile(reply_path, reply.Put())) {
      SKLOG(kLogLevel, kTag, u"parsing the upload result file failed");
    } else {
      code = reply->Value(kRetCode, INT{1});
      CMVStringW ret_url;
      if (ComPtr<IMVArray> urls = reply->Value(kRetUrl)) {
        std::u16string first;
        if (urls->GetAt(0, &first)) ret_url = first;
      }
      ComPtr<IMVData> record;
      auto array = task_arrays_.find(task->task_id);
      if (array != task_arrays_.end()) record = RecordAt(array->second.get(), task->index);
      if (record) record->Set(kRetCodeOut, code);
      SKLOG(kLogLevel, kTag, u"the server returned %d", code);
      if (code == 0) {
        if (record) record->Set(kRetUrlOut, std::u16string(ret_url));
        SKLOG(kLogLevel, kTag, u"the picture's URL is %s", ret_url.c_str());
        // The message that shows the picture finds it in the cache.
        DWORD type = kCxFormatJpg;
        std::vector<BYTE> head;
        CxHostFile copy(task->upload_path, CxHostFile::kRead);
        if (copy.ReadAll(&head) && CxImageFindFormat(head.data(), head.size()) == kCxFormatGif) type = kCxFormatGif;
        copy.Close();
        const CMVStringW cached = GetImageCacheDir() +
                                  MakeImageCacheName(MakeSizedImageUrl(ret_url, SkribImage::DOWNLOAD_SIZE_2000)) +
                                  ImageExtension(type);
        if (!ret_url.empty()) FS::CopyFileW(task->upload_path.c_str(), cached.c_str(), FALSE);
      } else {
        if (record) record->Set(kRetMsgOut, reply->Value(kRetMsg));
        SKLOG(kLogLevel, kTag, u"the upload was refused: %s", reply->Value(kRetMsg).c_str());
      }
    }
  }
  if (!task->upload_path.empty()) FS::DeleteFileW(task->upload_path.c_str());
  FinishPicture(task->task_id, code == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED);
  UploadNext();
}

void CSkribImageUpload::FinishPicture(DWORD task_id, LONG result) {
  auto array = task_arrays_.find(task_id);
  if (array == task_arrays_.end()) return;
  DWORD& done = finished_[task_id];
  ++done;
  if (done >= array->second->GetCount()) CompleteTask(task_id, result);
}

void CSkribImageUpload::CompleteTask(DWORD task_id, LONG result) {
  ComPtr<IMVArray> images = task_arrays_[task_id];
  task_arrays_.erase(task_id);
  finished_.erase(task_id);
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(kUploadResult, images);
  // A caller may start or cancel uploads while it is told.
  CCallbackKeyTable::Waiters callers = waiting_.Take(task_id);
  SKLOG(kLogLevel, kTag, u"upload task %lu %s; the caller is told", task_id,
        result == CALLBACK_RESULT_SUCCEED ? u"succeeded" : u"failed");
  for (const ComPtr<IMVCallbackKey>& caller : callers) caller->OnCallback(result, task_id, record.get());
}

HRESULT CSkribImageUpload::CancelUploadImage(DWORD task_id) {
  SKLOG(kLogLevel, kTag, u"upload task %lu is cancelled", task_id);
  waiting_.Remove(task_id);
  auto array = task_arrays_.find(task_id);
  const DWORD count = array == task_arrays_.end() ? 0 : array->second->GetCount();
  for (DWORD i = 0; i < count; ++i) {
    auto pending = pending_.find(task_id + i);
    if (pending == pending_.end() || pending->second->task_id != task_id) continue;
    if (!pending->second->upload_path.empty()) FS::DeleteFileW(pending->second->upload_path.c_str());
    pending_.erase(pending);
  }
  task_arrays_.erase(task_id);
  finished_.erase(task_id);
  for (auto it = running_.begin(); it != running_.end();) {
    if (it->second->task_id != task_id) {
      ++it;
      continue;
    }
    it->first->CancelDownload();
    for (auto& [pooled, in_use] : http_pool_) {
      if (pooled.get() == it->first) in_use = 0;
    }
    if (!it->second->upload_path.empty()) FS::DeleteFileW(it->second->upload_path.c_str());
    it = running_.erase(it);
    SKLOG(kLogLevel, kTag, u"a running upload of task %lu is cancelled", task_id);
  }
  // Places freed here go to the pictures of other tasks at once.
  UploadNext();
  return S_OK;
}
