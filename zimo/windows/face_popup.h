#pragma once
// The host's face list under a "/" typed into an edit (IHostFacePopup).

#include "platform/com/com_ptr.h"
#include "platform/services/face_service.h"

namespace zimo {

HRESULT CreateFacePopup(ComPtr<IFaceService> faces, REFIID iid, void** out);

}  // namespace zimo
