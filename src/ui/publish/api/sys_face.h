#pragma once
// The object that stands for one face in a message edit. It keeps only the face's
// index and asks the host's face service for the rest. UI thread only.

#include <string>

#include "platform/com/unknown.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/rich_edit.h"

struct ISysFaceInfo : IUnknown {
  static constexpr GUID kIid = "87FDD4E9-11E0-4998-A458-E37A22534884"_guid;

  /// E_FAIL without the face service or the face.
  virtual HRESULT Init(INT face) = 0;
  /// E_FAIL before a successful Init.
  virtual HRESULT GetIndex(INT* out) = 0;
  virtual HRESULT GetImagePath(std::u16string* out) = 0;
  virtual HRESULT SetOwner(IUnknown* owner) = 0;
  virtual HRESULT GetOwner(IUnknown** out) = 0;

 protected:
  ~ISysFaceInfo() = default;
};

/// GetExtent: the room the face takes in the text, in 0.01 mm; 1 x 1 before Init.
struct ISysFaceObject : ILWRichEditObject {
  using Parent = ILWRichEditObject;
  static constexpr GUID kIid = "51032F96-C58C-4E41-B8DE-967D2680ADEB"_guid;

 protected:
  ~ISysFaceObject() = default;
};

inline constexpr CLSID CLSID_SkribRichSysFace = "30A2A2E7-E123-49FF-923D-6061C6E9CB4D"_guid;
