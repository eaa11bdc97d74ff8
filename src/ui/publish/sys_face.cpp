// One face in a message edit: made by the edit's face factory for every face it
// inserts, it looks its face up by index in the host's face service.

#include "ui/publish/api/sys_face.h"

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/services/face_service.h"

namespace publish {

class CSkribRichSysFace final : public com::Containable<com::Object<ISysFaceObject, ISysFaceInfo, com::NoClassInfo>> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribRichSysFace;

  HRESULT Init(INT face) override {
    ComPtr<IFaceService> faces = Util::Core::GetService<IFaceService>();
    ComPtr<IFaceInfo> info;
    if (!faces || FAILED(faces->GetFaceByIndex(face, info.Put())) || !info) return E_FAIL;
    CMVBSTR path;
    if (SUCCEEDED(info->GetImagePath(&path))) image_ = path.Str();
    // The face's picture and a pixel round it, in 0.01 mm at the screen's 96 pixels an inch.
    extent_ = {(kFacePixels + 2) * kHimetricInch / kPixelsPerInch, (kFacePixels + 2) * kHimetricInch / kPixelsPerInch};
    index_ = face;
    return S_OK;
  }
  HRESULT GetIndex(INT* out) override {
    if (!out) return E_INVALIDARG;
    *out = index_;
    return index_ < 0 ? E_FAIL : S_OK;
  }
  HRESULT GetImagePath(std::u16string* out) override {
    if (!out) return E_INVALIDARG;
    *out = image_;
    return S_OK;
  }
  HRESULT SetOwner(IUnknown* owner) override {
    owner_ = owner;
    return S_OK;
  }
  HRESULT GetOwner(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = ComPtr<IUnknown>(owner_).Detach();
    return S_OK;
  }
  HRESULT GetExtent(SIZE* out) override {
    if (!out) return E_INVALIDARG;
    *out = {extent_.cx ? extent_.cx : 1, extent_.cy ? extent_.cy : 1};
    return S_OK;
  }

 private:
  static constexpr LONG kFacePixels = 24;
  static constexpr LONG kHimetricInch = 2540;
  static constexpr LONG kPixelsPerInch = 96;

  INT index_ = -1;
  std::u16string image_;
  SIZE extent_{1, 1};
  ComPtr<IUnknown> owner_;
};
SKRIB_OBJECT_ENTRY(CSkribRichSysFace);

}  // namespace publish
