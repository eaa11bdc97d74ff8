#pragma once
// The host's small set of faces, with their pictures in the skin's image table.

#include "platform/com/com_ptr.h"
#include "platform/services/face_service.h"

namespace zimo {

ComPtr<IFaceService> MakeFaceService();

}  // namespace zimo
