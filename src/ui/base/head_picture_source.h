#pragma once
// What head controls of this library show: the registry names the pictures, and
// the control lays them over each other. Reached by QueryInterface on the registry.

#include <string>

#include "platform/com/unknown.h"

namespace heads {

enum Decoration { kFrame, kGlow, kMouseOver, kBlockMark, kViewSrc, kViewSrcHover, kDecorationCount };

/// The skin path (behind the resource prefix) of a decoration for a size type;
/// sizes other than 1, 2 and 4 take the 100-pixel set.
const char16_t* DecorationPath(Decoration d, DWORD size);

struct ISkribHeadPictureSource : IUnknown {
  static constexpr GUID kIid = "C3A5E7F1-2B4D-4E6F-8A1C-3D5E7F9A0B2C"_guid;
  /// The picture of the head as the registry would draw it; E_FAIL when it knows none.
  virtual HRESULT GetHeadPicture(DWORD uin, DWORD size, std::u16string* path) = 0;

 protected:
  ~ISkribHeadPictureSource() = default;
};

}  // namespace heads
