#pragma once
// Where head pictures live: a persistent folder for stored heads and a temporary
// one for look-ups, one file per head URL and size.

#include <string>

#include "platform/com/types.h"

/// The file name of a head: the URL's path (without scheme and host, lower case)
/// and the size bit. A name with a ".." segment is unusable (see FindCustomHeadFile).
std::u16string BuildCustomHeadFileName(std::u16string_view url, BYTE size);
/// "UserDataRoot:SkribCustomHeadImage\", or the plug-in's temporary folder's.
std::u16string GetCustomHeadFolder(BOOL temporary);
/// The persistent file when it exists, else the temporary one when it exists, else
/// empty; also empty for an empty URL or a name that could leave the folders.
std::u16string FindCustomHeadFile(std::u16string_view url, BYTE size);
/// The address of one size of a head; empty for a value that is not a size bit.
std::u16string MakeCustomHeadDownloadUrl(std::u16string_view url, BYTE size);
/// Whether a head file name stays inside its folder.
bool IsUsableHeadFileName(std::u16string_view name);
