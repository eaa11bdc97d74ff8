#pragma once
// The host's face picker (IHostFacePicker).

#include "platform/com/com_ptr.h"
#include "platform/services/face_service.h"

namespace zimo {

HRESULT CreateFacePicker(ComPtr<IFaceService> faces, REFIID iid, void** out);

}  // namespace zimo
