#pragma once
// What is behind a URL, asked of the server: for a video link its preview
// picture, own address, player, title and short URL. Nothing is kept between
// calls. A service of the plug-in; UI thread only.

#include "platform/corekit/callback_key.h"

namespace CommonUrlKey {
/// The result record: the request as sent and, on success, the reply.
inline constexpr Key<ComPtr<IMVData>> kSendData{u"dataSendData"};
inline constexpr Key<ComPtr<IMVData>> kReplyData{u"dataReplayData"};
/// The reply's items, one per URL the server knew.
inline constexpr Key<ComPtr<IMVArray>> kVideoItems{u"arrVideoListItem"};
inline constexpr Key<std::u16string> kMiniPicUrl{u"strMiniPicUrl"};
inline constexpr Key<std::u16string> kRealUrl{u"strRealUrl"};
inline constexpr Key<std::u16string> kPlayerUrl{u"strPlayerUrl"};
inline constexpr Key<std::u16string> kTitle{u"strTitile"};
inline constexpr Key<std::u16string> kShortUrl{u"strShortUrl"};
/// TRUE for an item with both a preview picture and a player.
inline constexpr Key<BOOL> kUsable{u"bUrlVaildOK"};
}  // namespace CommonUrlKey

/// The detail level and type that the video windows ask with.
inline constexpr BYTE kUrlDetailItems = 1;
inline constexpr WORD kUrlTypeVideo = 5;

struct ISkribCommonUrlMgr : IUnknown {
  static constexpr GUID kIid = "CB210469-86DF-46E4-99D3-2E221928C455"_guid;

  /// `urls` (1 to 255 strings). The callback hears (result, cookie, result record)
  /// once; after a time-out the record is the request itself.
  virtual HRESULT QueryUrlInfo(IMVArray* urls, BYTE detail, WORD type, IMVCallbackKey* callback, DWORD* cookie) = 0;

 protected:
  ~ISkribCommonUrlMgr() = default;
};
