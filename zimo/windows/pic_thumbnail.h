#pragma once
// The host's picture thumbnail (IHostPicThumbnail): the picture of a web address,
// fetched into the host's cache folder, shown in its box, and a click told as
// kThumbnailClick. UI thread only.

#include <string>

#include "platform/com/com_ptr.h"

struct IMVCore;

namespace zimo {

/// A new thumbnail that keeps its pictures under `cache_dir`, queried for `iid`.
HRESULT CreatePicThumbnail(IMVCore* core, std::string cache_dir, REFIID iid, void** out);

}  // namespace zimo
