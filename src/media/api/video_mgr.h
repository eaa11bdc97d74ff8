#pragma once
// The preview pictures of shared videos: a local file when there is one, else one
// download per picture URL through the host's downloader, and every waiting caller
// told through its callback key. UI thread only.

#include "core/api/export.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_string.h"
#include "platform/services/skrib_service.h"

/// The record of a downloaded picture.
inline constexpr Key<std::u16string> kVideoPicUrl{u"strUrl"};
inline constexpr Key<std::u16string> kVideoPicPath{u"strFilePath"};

struct ISkribVideoMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "7FD95358-1C31-4BE9-8C3C-7FC244768FE1"_guid;

  /// S_OK with `*path` set when the picture is here; S_OK with `*path` untouched when
  /// its download started, S_FALSE when it was under way already: `callback` (may be
  /// null) is then told -2 with the record or -3. E_FAIL for no URL or no download.
  virtual HRESULT DownloadVideoPic(BSTR url, BSTR* path, IMVCallbackKey* callback) = 0;
  /// Withdraws the callback from every picture it waits for; downloads go on.
  virtual HRESULT RemoveCallback(IMVCallbackKey* callback) = 0;
  /// The local picture, never a download; E_FAIL when there is none.
  virtual HRESULT GetLocalVideoPicPath(BSTR url, BSTR* path) = 0;

 protected:
  ~ISkribVideoMgr() = default;
};

/// The service; empty before the plug-in is started.
SKRIB_EXPORT ComPtr<ISkribVideoMgr> GetVideoMgr();
/// Where the picture of `url` is kept.
SKRIB_EXPORT CMVStringW VideoPicLocalPath(const CMVStringW& url);
