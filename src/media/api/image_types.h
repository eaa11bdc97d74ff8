#pragma once
// The picture sizes that the picture servers deliver, and what a looked-up picture
// path shows. Shared by every control that shows message pictures.

#include "platform/com/types.h"

namespace SkribImage {

/// The size variant of a picture URL; one byte wherever it is stored. The sized URL
/// keys the cache and the download queue.
enum DOWNLOAD_SIZE : BYTE {
  DOWNLOAD_SIZE_240 = 0,
  DOWNLOAD_SIZE_2000 = 1,
  DOWNLOAD_SIZE_0 = 2,
  DOWNLOAD_SIZE_RAW = 3,  // the URL unchanged
  DOWNLOAD_SIZE_120 = 4,
};

}  // namespace SkribImage

/// What the file beside a looked-up picture path is.
enum IMAGE_STATE : BYTE {
  IMAGE_NORMAL = 0,       // the picture itself
  IMAGE_FORBIDDEN = 1,    // the forbidden-picture marker
  IMAGE_CANNOT_VIEW = 2,  // the cannot-view marker
};

/// Results of the picture download event.
inline constexpr BYTE kImageDownloadOk = 0;
inline constexpr BYTE kImageDownloadFailed = 3;
