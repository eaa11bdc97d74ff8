#pragma once
// The plug-in's picture service: the local cache of message pictures, their
// downloads and the upload of local pictures. UI thread only.

#include "core/api/export.h"
#include "media/api/image_types.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/corekit/callback_key.h"

struct ISkribImageMgr : IUnknown {
  static constexpr GUID kIid = "2CCD0349-D5DE-4E08-89EF-EDC514BA7CD4"_guid;

  /// Uploads the pictures of `images` (records with "strImageFullPath" and
  /// "cUploadType"); `key` (may be null) is called once with -2 or -3 and
  /// {"arrUploadResult": the same array, each record given "iRetCode" and
  /// "strRetUrl" or "strRetMsg"}. E_FAIL while the user is offline or for no array.
  virtual HRESULT UploadImage(IMVArray* images, IMVCallbackKey* key, DWORD* task_id) = 0;
  /// Forgets the task; nobody is called back. Always S_OK.
  virtual HRESULT CancelUploadImage(DWORD task_id) = 0;
  /// The cached file of the picture at `size`: S_OK with the path and state. Else
  /// the download starts and the answer is E_FAIL (E_ACCESSDENIED while offline);
  /// ISkribImageDownloadEvt tells when to ask again.
  virtual HRESULT GetImagePath(BSTR url, SkribImage::DOWNLOAD_SIZE size, BSTR* path, BYTE* state) = 0;
  /// The cache lookup alone; E_FAIL when nothing is cached.
  virtual HRESULT QueryImagePath(BSTR url, SkribImage::DOWNLOAD_SIZE size, BSTR* path, BYTE* state) = 0;
  /// E_FAIL when the sized URL was not queued. No event follows.
  virtual HRESULT CancelDownloadImage(BSTR url, SkribImage::DOWNLOAD_SIZE size) = 0;
  /// The URL that a local picture was uploaded as; S_FALSE (and *url untouched) when unknown.
  virtual HRESULT GetUploadedImageUrl(BSTR local_path, BSTR* url) = 0;
  /// Remembers the URL of an uploaded local picture; a URL without "mblogpic" after
  /// its first character is ignored. Always S_OK.
  virtual HRESULT SetUploadedImageUrl(BSTR local_path, BSTR url) = 0;

 protected:
  ~ISkribImageMgr() = default;
};

/// Fired once per finished picture download, good or bad.
struct ISkribImageDownloadEvt : IUnknown {
  static constexpr GUID kIid = "56997EE1-089F-4C17-9ECD-7FD336F89E2C"_guid;

  /// `result` kImageDownloadOk or kImageDownloadFailed; `url` without the size
  /// suffix; `path` the cached file, empty on failure.
  virtual HRESULT OnDownloadImageComplete(BYTE result, BSTR url, BYTE size, BSTR path) = 0;

 protected:
  ~ISkribImageDownloadEvt() = default;
};

/// The picture service; empty before the plug-in is started.
SKRIB_EXPORT ComPtr<ISkribImageMgr> GetImageMgr();

namespace SKCommon::API {

/// Stops the download of a picture that nobody waits for any more.
SKRIB_EXPORT HRESULT CancleImgDownLoadByImgUrl(BSTR url, SkribImage::DOWNLOAD_SIZE size);

}  // namespace SKCommon::API
