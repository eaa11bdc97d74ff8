#pragma once
// The host's small face list that follows a "/" typed into an edit: the faces whose
// codes start with what was typed after the slash. Made through the host core by
// its id, one per edit. UI thread only.

#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"

namespace FacePopupKey {
/// The chosen face (IFaceInfo) in the record of the choice callback.
inline constexpr char16_t kFaceInfo[] = u"pFaceInfo";
}  // namespace FacePopupKey

struct IHostFacePopup : IUnknown {
  static constexpr GUID kIid = "6AE86F14-A1DC-4EDF-A615-3B892B1C8097"_guid;

  /// `chosen` gets a record with "pFaceInfo" when the user picks a face; `edit` is
  /// the edit it follows (the popup reads the typed code from it).
  virtual HRESULT Init(DWORD report_context, IMVCallbackKey* chosen, IUnknown* edit) = 0;
  virtual HRESULT IsVisible(BOOL* out) = 0;
  /// Enter, Space, Left, Right, Up, Down, Backspace: S_OK when taken, E_FAIL when
  /// the popup has nothing for the key (no face matches what was typed).
  virtual HRESULT OnKey(DWORD key) = 0;
  virtual HRESULT Hide(DWORD flag) = 0;
  /// A character the edit took: the popup filters its faces by the typed code.
  virtual HRESULT OnChar(DWORD character) = 0;
  /// Shows at a screen point, without taking the focus.
  virtual HRESULT ShowAt(LONG x, LONG y) = 0;

 protected:
  ~IHostFacePopup() = default;
};
