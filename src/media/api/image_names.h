#pragma once
// How picture URLs become sized URLs and cache file names, and the small file
// facts that uploads send along. Pure functions; UI thread or any.

#include "core/api/environment.h"
#include "core/api/export.h"
#include "media/api/image_types.h"
#include "platform/corekit/mv_string.h"

/// The URL with the suffix of `size` ("/240", "/2000", "/0", none, "/120"); an
/// unknown size is taken as DOWNLOAD_SIZE_0.
SKRIB_EXPORT CMVStringW MakeSizedImageUrl(const CMVStringW& url, BYTE size);
/// Splits off the last "/..." as a size suffix. `*url` is always the text before
/// the last "/"; TRUE and `*size` only when the suffix is one of the four.
SKRIB_EXPORT BOOL SplitSizedImageUrl(const CMVStringW& sized, CMVStringW* url, BYTE* size);
/// The name of a sized URL in the cache: the URL's path below its host, lower case,
/// trimmed of separators and wildcard characters, with every ".." segment made "__"
/// so that no name leads out of the cache.
SKRIB_EXPORT CMVStringW MakeImageCacheName(const CMVStringW& sized_url);
/// "UserDataImage:Skrib\".
SKRIB_EXPORT CMVStringW GetImageCacheDir();
/// The extension of a picture format: ".bmp", ".gif", ".jpg" or ".png" (".bmp" for others).
SKRIB_EXPORT const char16_t* ImageExtension(DWORD format);
SKRIB_EXPORT CMVStringW AppendImageExtension(const CMVStringW& path, DWORD format);
/// Splits at the last "."; the extension keeps the dot, and is empty without one.
SKRIB_EXPORT void SplitFileExtension(const CMVStringW& path, CMVStringW* base, CMVStringW* extension);
/// The file's content hash as hex text; a plain path is read under "OSRoot:". Empty when unreadable.
SKRIB_EXPORT CMVStringW GetFileHashText(const CMVStringW& path);
/// "W * H" of a picture file; empty when it is no picture.
SKRIB_EXPORT CMVStringW FormatImageSizeText(const CMVStringW& path);
/// A plain path, or a host path as it is, as a host path.
SKRIB_EXPORT CMVStringW ToHostPath(const CMVStringW& path);
