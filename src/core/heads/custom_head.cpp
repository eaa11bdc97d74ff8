/*
 * Finds the picture files of user heads and message pictures. A head is looked up from the host's
 * account record to its URL, and from the URL to a cached file. GetCustomHead adds a fetch request
 * and the default head to that look-up, while the chat window's form adds only the default head.
 * Message pictures go through the image manager instead.
 */
#include "core/heads/api/custom_head.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/singleton.h"
#include "core/heads/api/default_head.h"
#include "media/api/image_mgr.h"
#include "platform/com/bstr.h"
#include "platform/services/account_store.h"
#include "social/api/contact_info_mgr.h"
#include "social/api/custom_head_files.h"
#include "social/api/custom_head_mgr.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|Head";
// Message pictures are looked up at their large size.
constexpr SkribImage::DOWNLOAD_SIZE kLargePicture = SkribImage::DOWNLOAD_SIZE_2000;

// `path` is written only when the call succeeds and yields a path. The manager's code is returned
// as it is, so a caller should check both.
long PicturePath(const CMVStringW& url, CMVStringW& path, bool download) {
  ComPtr<ISkribImageMgr> images = GetImageMgr();
  if (!images) return E_FAIL;
  CMVBSTR u(url), found;
  BYTE state = 0;
  const HRESULT hr = download ? images->GetImagePath(u.get(), kLargePicture, &found, &state)
                              : images->QueryImagePath(u.get(), kLargePicture, &found, &state);
  if (SUCCEEDED(hr) && found.get()) path = CMVStringW(found.get());
  return hr;
}

}  // namespace

namespace SKCommon::API {

int QueryCustomHead(DWORD uin, BYTE size, CMVStringW& path) {
  ComPtr<IHostAccountStore> store = Util::Core::GetSingleton<IHostAccountStore>();
  ComPtr<IMVData> record;
  if (!store || FAILED(store->QueryRecord(uin, kHeadRecord, record.Put())) || !record) return 0;
  std::u16string url;
  if (!record->Get(ContactKey::kHeadUrl, &url)) {
    SKLOG(3, kLogTag, u"查询自定义头像，用户%lu的头像文件URL不存在，查询返回失败。", uin);
    return 0;
  }
  const std::u16string file = FindCustomHeadFile(url, size);
  // An empty URL is no failure, unlike a missing one: it goes on to return 1, which keeps
  // GetCustomHead from asking for a picture that has no address.
  if (!url.empty() && file.empty()) {
    SKLOG(3, kLogTag, u"查询自定义头像，用户%lu的头像URL为不为空，但头像文件为空，查询返回失败。", uin);
    return 0;
  }
  path = CMVStringW(file);
  SKLOG(3, kLogTag, u"查询自定义头像，用户%lu头像文件为%s，查询返回成功。URL:%s", uin, file.c_str(), url.c_str());
  return 1;
}

int GetCustomHead(DWORD uin, BYTE size, CMVStringW& path) {
  if (uin == 0) return 0;
  if (!QueryCustomHead(uin, size, path)) {
    // The manager tells its listeners once the file is there.
    if (ComPtr<ISkribCustomHeadMgr> heads = Util::Core::GetService<ISkribCustomHeadMgr>()) {
      // The default head is returned for this call whatever becomes of the request, and also when
      // the manager cannot be had.
      heads->UpdateCustomHead(uin, size);
    }
    path = GetDefaultHeadImage(size);
    return 1;
  }
  // Reached with an empty path only for a user whose head URL is empty.
  if (path.empty()) path = GetDefaultHeadImage(size);
  return 1;
}

long IsImgUrlIsBeDownloaded(CMVStringW url, CMVStringW& path) { return PicturePath(url, path, false); }

long DownLoadImgByImgUrl(CMVStringW url, CMVStringW& path) { return PicturePath(url, path, true); }

}  // namespace SKCommon::API

namespace Skrib::SKChatExport {

int QueryCustomHead(DWORD uin, BYTE size, CMVStringW& path) {
  const int result = SKCommon::API::QueryCustomHead(uin, size, path);
  // A failed query leaves `path` as it came in, so the default head is filled in only if the
  // caller passed an empty string. The result can be 0 although the path is usable.
  if (path.empty()) path = SKCommon::API::GetDefaultHeadImage(size);
  return result;
}

}  // namespace Skrib::SKChatExport
