#pragma once
// A user's own head picture as the plug-in has it on disk, with the default
// picture in its place while it is missing, and the entries into the picture
// cache that other plug-ins and the host use. UI thread.

#include "core/api/export.h"
#include "platform/corekit/mv_string.h"

namespace SKCommon::API {

/// The cached file of the user's head at `size` (a head size bit). 1 with the path
/// when the file is there, also 1 with an empty path for a user whose head URL is
/// empty; 0 when the user has no head record or URL, or the file is not cached yet.
SKRIB_EXPORT int QueryCustomHead(DWORD uin, BYTE size, CMVStringW& path);
/// As QueryCustomHead, but never without a picture: when the file is missing the
/// custom-head manager is asked to fetch it and the default head stands in. 0 only
/// for uin 0.
SKRIB_EXPORT int GetCustomHead(DWORD uin, BYTE size, CMVStringW& path);

/// The cached file of a message picture at its large size; a failure code when it
/// is not cached.
SKRIB_EXPORT long IsImgUrlIsBeDownloaded(CMVStringW url, CMVStringW& path);
/// As IsImgUrlIsBeDownloaded, and starts the download when the picture is not cached.
SKRIB_EXPORT long DownLoadImgByImgUrl(CMVStringW url, CMVStringW& path);

}  // namespace SKCommon::API

namespace Skrib::SKChatExport {

/// For the host's chat window: the user's head at `size`, else the default head
/// of that size; the result is QueryCustomHead's.
SKRIB_EXPORT int QueryCustomHead(DWORD uin, BYTE size, CMVStringW& path);

}  // namespace Skrib::SKChatExport
