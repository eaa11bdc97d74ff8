#pragma once
// The screen-capture button of the publishing windows: a click takes a picture of
// the screen through the host and pastes it into the message edit it was given.
// Its tooltip names the host's capture hot key and follows its changes. Raises
// kImageCaptureStarting (no record) just before the capture starts.

#include "platform/lw/api/button.h"

struct ISkribImageCaptureBtn : ILWButton {
  using Parent = ILWButton;
  static constexpr GUID kIid = "FC10AD99-5E43-4C7B-B312-D836C275D49C"_guid;

  /// The edit that gets the picture (an ILWRichEdit; may be null).
  virtual HRESULT SetPasteTarget(IUnknown* edit) = 0;
  /// Kept for the owner until the button goes; the button does nothing with them.
  virtual HRESULT SetAuxObject1(IUnknown* object) = 0;
  virtual HRESULT SetAuxObject2(IUnknown* object) = 0;
  virtual HRESULT SetReadyFlag() = 0;

 protected:
  ~ISkribImageCaptureBtn() = default;
};

inline constexpr CLSID CLSID_SkribImageCaptureBtn = "3E924880-E271-4078-93E6-38EE1E66A0A7"_guid;
inline constexpr DWORD kImageCaptureStarting = 0x10006;
