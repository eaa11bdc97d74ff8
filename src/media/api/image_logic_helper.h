#pragma once
// Between the controls that show message pictures and the picture service: the
// local file of a picture URL at a size, or a stand-in while it downloads; one
// ISkribImageLogicEvt when it arrives, the waiting callback key answered, and for
// display requests the hover preview or the host's picture viewer. One instance;
// UI thread only.

#include <map>
#include <memory>

#include "core/api/events.h"
#include "core/api/export.h"
#include "media/api/image_types.h"
#include "net/api/callback_key_table.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/frame.h"

struct ISkribImagePreviewWnd;

/// Told when a picture that a control asked for through CSkribImageLogicHelper arrived or failed.
struct ISkribImageLogicEvt : IUnknown {
  static constexpr GUID kIid = "D3ED0B94-A3F9-4247-ADF7-25F834BA174D"_guid;

  /// `path` is the picture, or the cannot-view picture when the download failed.
  virtual HRESULT OnImageDownloadComplete(BYTE result, BSTR url, BYTE size, BSTR path) = 0;

 protected:
  ~ISkribImageLogicEvt() = default;
};

namespace SkribImageHelper {

/// The stand-in given while the picture is not at hand.
enum ThumbnailDefType : int {
  EThumbnailDefault = 0,
  EThumbnailLoadFailed = 1,
};

}  // namespace SkribImageHelper

/// The record a waiting callback key receives.
inline constexpr Key<std::u16string> kLogicImagePath{u"strImagePath"};
inline constexpr Key<std::u16string> kLogicImageUrl{u"strImageUrl"};
inline constexpr Key<BYTE> kLogicImageSize{u"cImageSize"};
inline constexpr Key<BYTE> kLogicResult{u"cResult"};
inline constexpr Key<BYTE> kLogicType{u"cImageLogicType"};

/// Logic types of a pending request.
inline constexpr BYTE kLogicCallBackOnly = 0;
inline constexpr BYTE kLogicDisplay = 1;
inline constexpr BYTE kLogicIdle = 2;

class SKRIB_EXPORT CSkribImageLogicHelper {
 public:
  static CSkribImageLogicHelper* GetInstance();
  virtual ~CSkribImageLogicHelper();

  /// Looks only: S_OK with the cached file; S_FALSE with the stand-in of `def`; E_FAIL
  /// with the load-failed picture when refused (offline, no URL, another size).
  HRESULT QueryThumbnailPath(const char16_t* url, SkribImage::DOWNLOAD_SIZE size,
                             SkribImageHelper::ThumbnailDefType def, CMVStringW& path);
  /// As QueryThumbnailPath, but a missing picture is downloaded: S_FALSE then, and the
  /// answer comes through ISkribImageLogicEvt and `key` (may be null).
  HRESULT GetThumbnailPath(const char16_t* url, SkribImage::DOWNLOAD_SIZE size, SkribImageHelper::ThumbnailDefType def,
                           CMVStringW& path, IMVCallbackKey* key);
  /// Shows a picture: size 0 in the hover preview, size 1 in the picture viewer. 0
  /// when it was shown now, 1 when it shows once downloaded, else the refusal.
  HRESULT ShowImage(DWORD owner_low, DWORD owner_high, const char16_t* url, SkribImage::DOWNLOAD_SIZE size,
                    IMVCallbackKey* key);
  /// The element under which the next preview hangs.
  void SetPreviewAnchor(DWORD anchor_low, DWORD anchor_high, ILWFrame* anchor);
  /// Closes the preview once the pointer has left both the anchor and the preview.
  void CheckHoverState();
  HRESULT CancelImgDownloadByUrl(const char16_t* url, SkribImage::DOWNLOAD_SIZE size);
  /// Forgets every request and closes the preview; for the host's shut-down.
  void Uninit();

  /// The open preview, for its owner's checks; null when none.
  ISkribImagePreviewWnd* preview() const;

 private:
  struct PendingImageRequest {
    BYTE large_type = kLogicIdle;
    BYTE small_type = kLogicIdle;
    DWORD large_cookie = 0;
    DWORD small_cookie = 0;
  };
  class DownloadListener;
  struct Ui;

  CSkribImageLogicHelper();
  void Arm();
  HRESULT CheckImageRequest(const char16_t* url, BYTE size) const;
  void AddPendingRequest(const CMVStringW& url, BYTE size, BYTE logic_type, IMVCallbackKey* key);
  CMVStringW GetLocalImagePath(const CMVStringW& url, BYTE size);
  HRESULT OnDownloadImageComplete(BYTE result, BSTR url, BYTE size, BSTR path);
  void CompleteSlot(BYTE* type, DWORD* cookie, IMVData* record, bool large);
  void ShowPreviewWnd(const CMVStringW& url, CMVStringW path);
  void HidePreviewWnd();
  void OnPreviewWndClick(IMVData* record);
  void OnPreviewRightClick(IMVData*) {}
  void OnAnchorGone(IMVData*) { HidePreviewWnd(); }
  void UpdatePreviewLoading(const CMVStringW& url, bool pending);
  void OpenDownloadedImage(const CMVStringW& path);

  std::map<CMVStringW, PendingImageRequest> pending_;
  ComPtr<DownloadListener> listener_;
  Subscription subscription_;
  std::unique_ptr<Ui> ui_;
  UINT64 owner_key_ = 0;
  UINT64 anchor_key_ = 0;
  CCallbackKeyTable keys_;
  DWORD next_cookie_ = 1;
};
