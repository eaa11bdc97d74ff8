#pragma once
// The pictures that stand for a video: four fixed skin pictures and a small square
// preview of a local picture, kept in the plug-in's temporary folder under a name
// made from the picture's content, so that each picture is reduced once. UI thread.

#include "core/api/export.h"
#include "platform/corekit/mv_string.h"

class CxImage;

/// The longest side of a preview.
inline constexpr DWORD kMiniPicSide = 120;

namespace SKVideo::API {

SKRIB_EXPORT CMVStringW GetDefaultVideoPicPath();
SKRIB_EXPORT CMVStringW GetDefaultMiniPicPath();
SKRIB_EXPORT CMVStringW GetFailedVideoPicPath();
SKRIB_EXPORT CMVStringW GetUnlookMiniPic120Path();

/// Where the preview of the picture file `path` lives (it need not exist yet); empty
/// when the file cannot be read, since its name comes from its content.
SKRIB_EXPORT CMVStringW GetLocalMiniPicPreviewPath(CMVStringW path);
/// Cuts `image` in place to its centre square, reduces it to at most 120 by 120 and
/// writes it to `preview_path` in its own format. 1 on success; on failure 0 and no file.
SKRIB_EXPORT int CreateLocalMiniPicPreview(CMVStringW preview_path, CxImage* image);
/// The preview of `path`, made on the first call; empty when it cannot be made.
SKRIB_EXPORT CMVStringW GetLocalMiniPicPreview(CMVStringW path);

}  // namespace SKVideo::API
