#pragma once
// GIF encoding, which Qt does not offer: one frame of at most 256 colours, with one
// transparent colour when the picture has see-through pixels.

#include <QImage>
#include <vector>

#include "platform/com/types.h"

namespace imaging {

bool WriteGif(const QImage& image, std::vector<BYTE>* out);

}  // namespace imaging
