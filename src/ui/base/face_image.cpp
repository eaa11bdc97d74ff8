/*
 * Finds a face by its text code and appends its picture to a rich text as an image node.
 */
#include "ui/base/api/face_image.h"

#include <string>

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/face_service.h"

namespace {
constexpr char16_t kFaceLabel[] = u"Face";
}  // namespace

bool AppendFaceImage(ILWRichStatic* text, IFaceService* faces, std::u16string_view code) {
  ComPtr<IFaceInfo> face;
  CMVBSTR path;
  // The tests run left to right, so each pointer is checked before use; any failure leaves the
  // text as it was.
  if (!text || !faces || FAILED(faces->GetFaceByText(CMVBSTR(code), face.Put())) || !face ||
      FAILED(face->GetImagePath(&path)) || path.Length() == 0) {
    return false;
  }
  ComPtr<IMVData> node = Util::Data::CreateMVData();
  node->SetAs(lw::node::kLabel, std::u16string(kFaceLabel));
  node->SetAs(lw::node::kTexture, std::u16string(path.Str()));
  return SUCCEEDED(text->AppendNode(u"image", node.get()));
}
