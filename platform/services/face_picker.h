#pragma once
// The host's face picker: a grid of all faces that a publishing window opens under
// its face button. Made through the host core by its id. UI thread only.

#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/geometry.h"

namespace FacePickerKey {
/// 1 for a face of the host's own set; 0 never names a face.
inline constexpr Key<INT> kFaceType{u"nFaceType"};
/// The face's index, in decimal digits.
inline constexpr Key<std::u16string> kId{u"strId"};
}  // namespace FacePickerKey

struct IHostFacePicker : IUnknown {
  static constexpr GUID kIid = "157AC2F1-4ECD-4785-A9F3-5A289BDC3321"_guid;

  /// Shows the grid with its top-left at `at` (screen), owned by `owner`'s window;
  /// `chosen` gets "nFaceType" and "strId" of the face clicked, and the grid hides.
  virtual HRESULT ShowAt(POINT at, IUnknown* owner, IMVCallbackKey* chosen) = 0;
  virtual HRESULT Hide() = 0;
  virtual HRESULT IsVisible(BOOL* out) = 0;
  /// The grid's size, for placing it.
  virtual HRESULT GetSize(SIZE* out) = 0;

 protected:
  ~IHostFacePicker() = default;
};
