/*
 * Serves message pictures from the local cache, starts downloads for those not there, and passes
 * uploads to the upload helper. GetImagePath goes through QueryImagePath first and turns to the
 * download helper only on a miss. The service also remembers which address a local picture was
 * uploaded to, and gives the host a callback that registers the cache folder.
 */
#include "media/api/image_mgr.h"

#include <map>
#include <memory>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "media/api/image_names.h"
#include "media/download/image_download.h"
#include "media/upload/image_upload.h"
#include "net/api/cs_callback_sink.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/services/folder_registry.h"
#include "platform/services/skrib_extension_provider.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Image";
constexpr int kLogLevel = 3;
constexpr char16_t kUploadedUrlMark[] = u"mblogpic";
constexpr char16_t kForbiddenMarker[] = u"_ForbiddenImage";
constexpr char16_t kCannotViewMarker[] = u"_CannotViewImage";
// The first file that exists wins.
constexpr const char16_t* kLookupExtensions[] = {u".bmp", u".gif", u".png", u".jpg", u".jpeg"};

}  // namespace

class CSkribImageMgr final : public Service<ISkribExtensionProvider, ISkribImageMgr> {
 public:
  static constexpr CLSID kClsid = "E1F87090-1C08-4BF9-83F1-B35C450475FE"_guid;

  HRESULT OnInit() override {
    folder_callback_->SetHandler(&CSkribImageMgr::RegisterCacheFolder);
    return S_OK;
  }
  HRESULT OnExit() override {
    // A callback object the host still holds no longer leads to RegisterCacheFolder after this.
    folder_callback_->SetHandler(nullptr);
    return S_OK;
  }

  // The host fetches the callback of the cache folder here; other ids leave `out` as it is.
  HRESULT GetExtension(REFIID iid, REFCLSID, DWORD_PTR, void** out) override {
    if (iid == IHostFolderCallback::kIid && out && folder_callback_.get()) {
      // Detach hands the reference to the caller, so it is not released when this local goes out
      // of scope.
      ComPtr<IHostFolderCallback> callback(folder_callback_.get());
      *out = callback.Detach();
    }
    return S_OK;
  }

  HRESULT UploadImage(IMVArray* images, IMVCallbackKey* key, DWORD* task_id) override {
    if (IsSelfOffline()) return E_FAIL;
    return upload_.UploadImage(images, key, task_id);
  }

  HRESULT CancelUploadImage(DWORD task_id) override { return upload_.CancelUploadImage(task_id); }

  HRESULT GetImagePath(BSTR url, SkribImage::DOWNLOAD_SIZE size, BSTR* path, BYTE* state) override {
    if (!path || !state) {
      SKLOG(kLogLevel, kTag, u"the arguments of GetImagePath are wrong");
      return E_INVALIDARG;
    }
    if (SUCCEEDED(QueryImagePath(url, size, path, state))) {
      SKLOG(kLogLevel, kTag, u"the picture is cached as %s", *path);
      return S_OK;
    }
    // Tested after the cache, so cached pictures are still found while offline.
    if (IsSelfOffline()) return E_ACCESSDENIED;
    SKLOG(kLogLevel, kTag, u"DownloadImage is called");
    download_.DownloadImage(CMVBSTR(url).Str(), size);
    // E_FAIL is also the answer when a download was just requested: it means no path yet, not that
    // the request failed.
    return E_FAIL;
  }

  HRESULT QueryImagePath(BSTR url, SkribImage::DOWNLOAD_SIZE size, BSTR* path, BYTE* state) override {
    if (!path || !state) return E_FAIL;
    const CMVStringW name = MakeImageCacheName(MakeSizedImageUrl(CMVBSTR(url).Str(), size));
    if (name.empty()) return E_FAIL;
    const CMVStringW base = GetImageCacheDir() + name;
    const struct {
      BYTE state;
      const char16_t* marker;
    } kinds[] = {{IMAGE_NORMAL, u""}, {IMAGE_FORBIDDEN, kForbiddenMarker}, {IMAGE_CANNOT_VIEW, kCannotViewMarker}};
    // The kind is the outer loop, so a normal picture with the last extension, .jpeg, still beats
    // a _ForbiddenImage.bmp. A miss costs 15 file checks, 3 kinds by 5 extensions. The state is
    // written before each round, so after a full miss it reads IMAGE_CANNOT_VIEW and means
    // something only with S_OK.
    for (const auto& kind : kinds) {
      *state = kind.state;
      for (const char16_t* extension : kLookupExtensions) {
        const CMVStringW candidate = base + kind.marker + extension;
        if (FS::IsFileExist(candidate.c_str())) {
          *path = SysAllocString(candidate.c_str());
          return S_OK;
        }
      }
    }
    return E_FAIL;
  }

  HRESULT CancelDownloadImage(BSTR url, SkribImage::DOWNLOAD_SIZE size) override {
    return download_.CancelDownloadImage(CMVBSTR(url).Str(), size);
  }

  HRESULT GetUploadedImageUrl(BSTR local_path, BSTR* url) override {
    if (!url) return E_FAIL;
    auto it = uploaded_.find(CMVBSTR(local_path).Str());
    // S_FALSE passes SUCCEEDED while the output stays untouched, so callers must compare with
    // S_OK.
    if (it == uploaded_.end()) return S_FALSE;
    *url = SysAllocString(it->second.c_str());
    return S_OK;
  }

  HRESULT SetUploadedImageUrl(BSTR local_path, BSTR url) override {
    const CMVStringW text(CMVBSTR(url).Str());
    // Only an address with the mark after its first character is kept; others are dropped and the
    // call still returns S_OK. A later address for the same path replaces the earlier one.
    if (text.Find(kUploadedUrlMark) >= 1) uploaded_[CMVBSTR(local_path).Str()] = text;
    return S_OK;
  }

 private:
  // Run calls whichever member handler_ names at that moment, so OnInit and OnExit switch the
  // callback without replacing the object.
  class FolderCallback final : public com::Object<IHostFolderCallback>, public detail::OwnerLink<CSkribImageMgr> {
   public:
    using Handler = HRESULT (CSkribImageMgr::*)();
    explicit FolderCallback(CSkribImageMgr* owner) : OwnerLink(owner) {}
    void SetHandler(Handler handler) { handler_ = handler; }
    HRESULT Run() override { return Forward(handler_); }

   private:
    Handler handler_ = nullptr;
  };

  HRESULT RegisterCacheFolder() {
    const std::u16string folder =
        FS::ConvertToPureFile(Util::Misc::CombinePath(u"UserDataRoot:", u"Image\\Skrib").c_str());
    // Without a registry nothing is registered, and the host still gets S_OK.
    if (ComPtr<IHostFolderRegistry> registry = Util::Core::GetService<IHostFolderRegistry>()) {
      registry->RegisterFolder(CMVBSTR(folder), 0, 0);
    }
    return S_OK;
  }

  CSkribImageUpload upload_;
  CSkribImageXFDownload download_;
  CCallbackSinkHolder<FolderCallback> folder_callback_{this};
  // Local path to uploaded address, held in memory only and gone with the service. Lookups need
  // the same path text that was stored.
  std::map<CMVStringW, CMVStringW> uploaded_;
};
SKRIB_OBJECT_ENTRY(CSkribImageMgr);

ComPtr<ISkribImageMgr> GetImageMgr() { return Util::Core::GetService<ISkribImageMgr>(); }

namespace SKCommon::API {

// Cancels without the caller holding the service; E_FAIL when the service is not available.
HRESULT CancleImgDownLoadByImgUrl(BSTR url, SkribImage::DOWNLOAD_SIZE size) {
  ComPtr<ISkribImageMgr> images = GetImageMgr();
  return images ? images->CancelDownloadImage(url, size) : E_FAIL;
}

}  // namespace SKCommon::API
