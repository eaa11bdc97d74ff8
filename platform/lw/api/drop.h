#pragma once
// What a drop onto a window carries. The window's IDropTarget hands it to the
// element under the pointer as FrameEvent::kDrop; while that event is handled,
// ExtractDropData reads its data.
// Edits that take files raise ControlEvent::kFilesDropped with "arFiles" when no
// one handled the drop before them.

#include <string>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/export.h"
#include "platform/lw/api/geometry.h"

enum LWDropKind : DWORD {
  kDropNone = 0,
  kDropText = 1,
  kDropFileList = 32,
};

struct LWDropData {
  DWORD kind = kDropNone;
  /// Local file paths, in the order they were dragged (kDropFileList).
  std::vector<std::u16string> files;
  /// Plain text (kDropText).
  std::u16string text;
};

/// What a drop target did, or would do, with what is dragged.
inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;

/// Takes what another program drags over a window. Points are in screen
/// coordinates, `keys` the modifier bits (kModShift and the others) at the time.
/// DragEnter starts a drag with its data and DragOver follows the pointer: each
/// answers DROPEFFECT_COPY while an enabled element is under the pointer and the
/// data carries files or text. DragLeave ends the drag without a drop. Drop hands
/// the data to the element under the pointer (FrameEvent::kDrop) and answers
/// DROPEFFECT_COPY when the element or a listener took it. An element that takes no
/// drops answers DROPEFFECT_NONE to all of them. UI thread only.
struct IDropTarget : IUnknown {
  static constexpr GUID kIid = "00000122-0000-0000-C000-000000000046"_guid;

  virtual HRESULT DragEnter(const LWDropData* data, DWORD keys, POINT screen, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keys, POINT screen, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(const LWDropData* data, DWORD keys, POINT screen, DWORD* effect) = 0;

 protected:
  ~IDropTarget() = default;
};

namespace Util::LW {

/// Copies what the drop event carries; S_FALSE (and an empty *out) when it
/// carries nothing, E_INVALIDARG for another event.
LW_EXPORT HRESULT ExtractDropData(const LWEvent* event, LWDropData* out);

}  // namespace Util::LW
