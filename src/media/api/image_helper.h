#pragma once
// What the picture controls share: the stand-in pictures of the skin, the checks
// of local pictures, small cached thumbnails of them, the host's picture viewer
// and the folder offered for saving. UI thread.

#include "core/api/export.h"
#include "platform/corekit/mv_string.h"

class CxImage;

namespace SkribImageHelper {

enum UploadState {
  EUploadOK = 1,
  EUploadBadType = 2,
  EUploadTooLarge = 3,
  EUploadEmpty = 4,
};

/// Files above this many bytes are not uploaded.
inline constexpr UINT64 kMaxUploadBytes = 0x500000;

/// 0 when the picture may be edited; 1 for a GIF, a picture nearly as large as the
/// screen or one that does not decode; 2 when the file cannot be opened.
SKRIB_EXPORT int IsGif(const CMVStringW& path);
/// Whether a local file may be uploaded; an accepted one gets its thumbnail made.
SKRIB_EXPORT UploadState JudgeImage(const CMVStringW& path);

}  // namespace SkribImageHelper

/// What an image element is given for a picture path: a host path as its plain
/// file, a skin reference or a plain path as it is.
CMVStringW ImageRef(const CMVStringW& path);

/// The skin's stand-ins; `in_host` picks the ones drawn in the host's own windows.
CMVStringW GetDefaultImagePath(BYTE size, BOOL in_host);
CMVStringW GetForbiddenImagePath(BYTE size, BOOL in_host);
CMVStringW GetUnlookImagePath(BYTE size, BOOL in_host);

/// Thumbnail boxes: 120 x 120, or 80 x 60 when small.
inline constexpr DWORD kThumbBox = 120;
inline constexpr DWORD kSmallThumbWidth = 80;
inline constexpr DWORD kSmallThumbHeight = 60;

/// Where the thumbnail of a picture file lives; the name comes from its content.
CMVStringW GetThumbnailCachePath(const CMVStringW& path, BOOL small);
/// Cuts the picture to the box's shape around its centre, reduces it to the box and writes it.
BOOL MakeImageThumbnail(const CMVStringW& save_path, CxImage* picture, BOOL small);
/// The thumbnail of a picture file, made on the first call; empty when it cannot be made.
CMVStringW LoadImageFile(const CMVStringW& path, BOOL small);

/// The folder where the user last saved a picture, else the picture folder.
CMVStringW GetFavorImagePath();
void SetFavorImagePath(const CMVStringW& file_path);

/// Shows a local picture in the host's viewer, or says that it cannot be opened.
void OpenLocalImageFile(const CMVStringW& path);
/// Opens the viewer on the pictures of a message.
void ShowImageViewerByMsgId(UINT64 msg_id);
void ShowImageViewerByMsgId(UINT64 msg_id, DWORD picture_index);
