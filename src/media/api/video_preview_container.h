#pragma once
// A row of small video previews that wraps into further rows: the videos attached
// to a message being written, or the videos of a message. A unit shows the video's
// picture with a play icon; the owner hears clicks and removals and decides what
// they mean. Choose the kind once (EPreviewUnitType 0 to 2), then add videos. UI thread.

#include "media/api/image_preview_container.h"
#include "platform/corekit/callback_key.h"

/// The unit record, kept by each unit and handed back with its events.
namespace VideoUnitKey {
inline constexpr Key<std::u16string> kTitle{u"strTitle"};
inline constexpr Key<std::u16string> kMiniPicPath{u"strVideoMiniPicPath"};
inline constexpr Key<std::u16string> kMiniPicUrl{u"strVideoMiniPicUrl"};
inline constexpr Key<std::u16string> kPlayUrl{u"strVideoPlayUrl"};
inline constexpr Key<std::u16string> kRealUrl{u"strVideoRealUrl"};
}  // namespace VideoUnitKey

/// A parsed video, as the video input windows get it from the server.
namespace ParsedVideoKey {
inline constexpr Key<std::u16string> kTitle{u"strTitile"};
inline constexpr Key<std::u16string> kPlayerUrl{u"strPlayerUrl"};
inline constexpr Key<std::u16string> kRealUrl{u"strRealUrl"};
inline constexpr Key<std::u16string> kMiniPicUrl{u"strMiniPicUrl"};
}  // namespace ParsedVideoKey

/// Events of a video unit.
inline constexpr DWORD kVideoUnitDelete = 10001;
inline constexpr DWORD kVideoUnitEnter = 10002;
inline constexpr DWORD kVideoUnitLeave = 10003;
inline constexpr DWORD kVideoUnitClick = 10004;
inline constexpr DWORD kVideoUnitRightClick = 10005;

/// Events of the video container.
inline constexpr DWORD kVideoPreviewClick = 0;       // the unit's record of five texts and "dwIndex"
inline constexpr DWORD kVideoPreviewRightClick = 1;  // the same
inline constexpr DWORD kVideoPreviewRemoved = 2;     // {"strVideoMiniPicUrl"}

struct ISkribVideoPreviewUnit : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "0210596A-3CCE-45AB-9537-E775729858DE"_guid;

  /// Keeps the parsed video (null drops it) and shows its picture, cached or once downloaded.
  virtual HRESULT SetVideoInfo(IMVData* video) = 0;
  /// E_FAIL without a parsed video.
  virtual HRESULT GetVideoInfo(IMVData** out) = 0;
  virtual HRESULT SetMiniPicPath(BSTR path) = 0;
  virtual HRESULT GetMiniPicPath(BSTR* out) = 0;
  /// Stores the address only: nothing is fetched or drawn.
  virtual HRESULT SetMiniPicUrl(BSTR url) = 0;
  virtual HRESULT GetMiniPicUrl(BSTR* out) = 0;
  virtual HRESULT GetId(DWORD* out) = 0;
  virtual HRESULT ShowDownloading(BOOL show) = 0;
  virtual HRESULT HidePlayIcon(BOOL hide) = 0;
  virtual HRESULT SetToolTip(BSTR text) = 0;

 protected:
  ~ISkribVideoPreviewUnit() = default;
};

struct ISkribVideoPreviewContainer : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "96F34019-0E94-4B01-A07E-14C2E84D3CA5"_guid;

  /// E_FAIL without a record; S_OK also when no unit could be made.
  virtual HRESULT AddVideoInfo(IMVData* video) = 0;
  virtual HRESULT GetUnitVideoInfo(DWORD index, IMVData** out) = 0;
  /// E_FAIL for an empty picture path; S_OK also when no unit could be made.
  virtual HRESULT AddVideo(BSTR title, BSTR mini_pic_path, BSTR mini_pic_url, BSTR play_url, BSTR real_url) = 0;
  virtual HRESULT GetUnitCount(DWORD* out) = 0;
  virtual HRESULT SetUnitMiniPicPath(DWORD index, BSTR path) = 0;
  virtual HRESULT GetUnitMiniPicPath(DWORD index, BSTR* out) = 0;
  virtual HRESULT SetUnitMiniPicUrl(DWORD index, BSTR url) = 0;
  virtual HRESULT GetUnitMiniPicUrl(DWORD index, BSTR* out) = 0;
  virtual HRESULT ShowUnitDownloading(DWORD index, BOOL show) = 0;
  virtual HRESULT HideUnitPlayIcon(DWORD index, BOOL hide) = 0;
  /// Raises nothing; ids go on counting.
  virtual HRESULT RemoveAllUnits() = 0;
  /// E_INVALIDARG for a null out.
  virtual HRESULT GetNextUnitId(DWORD* out) = 0;
  /// Raises kVideoPreviewRemoved.
  virtual HRESULT RemoveUnitAt(DWORD index) = 0;
  /// E_FAIL when the tip is already as asked.
  virtual HRESULT SetViewVideoTip(BOOL show) = 0;
  /// The owner's room; a new width lays the units out again.
  virtual HRESULT SetContainerRect(LONG left, LONG top, LONG right, LONG bottom) = 0;
  /// EPREVIEWUNIT_UPLOAD, _HOMEEMBED or _MSG; the first call makes the row.
  virtual HRESULT SetContainerType(DWORD kind) = 0;
  virtual HRESULT HasUnits(BOOL* out) = 0;

 protected:
  ~ISkribVideoPreviewContainer() = default;
};

inline constexpr CLSID CLSID_SkribVideoPreviewContainer = "C920982B-1825-45D3-8D02-A44DA844DB83"_guid;
inline constexpr CLSID CLSID_SkribVideoPreviewUnit = "6235DC06-66CE-4E0C-A4C9-0BC78EE0D511"_guid;

/// The video attachment of an input window: one video at most. Its owner hears
/// through one callback key, always with -2 and {"cType" 0, "cCountResult"} (2
/// empty, 1 full) whenever the count changes.
struct ISkribVideoAttachments : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "7B626FC0-3E1E-46E7-9281-AEEC76CB2E55"_guid;

  virtual HRESULT SetCallback(IMVCallbackKey* callback) = 0;
  /// 0 the popup input window's row, 1 the home page's.
  virtual HRESULT SetStyle(DWORD style) = 0;
  /// A parsed video; E_FAIL when the row is full or the record is missing.
  virtual HRESULT AddVideo(IMVData* video) = 0;
  virtual HRESULT IsFull(BOOL* full) = 0;
  virtual HRESULT GetVideoCount(DWORD* count) = 0;
  /// The parsed videos, in row order, as a message carries them.
  virtual HRESULT GetVideos(IMVArray** out) = 0;
  virtual HRESULT Clear() = 0;

 protected:
  ~ISkribVideoAttachments() = default;
};

inline constexpr CLSID CLSID_SkribVideoAttachments = "3F0B6D27-8C41-4E9A-B5D2-71A6C09E4B38"_guid;
inline constexpr DWORD kMaxMsgVideos = 1;
