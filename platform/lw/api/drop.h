#pragma once
// What a drop onto a window carries. The element under the pointer gets
// FrameEvent::kDrop; while that event is handled, ExtractDropData reads its data.
// Edits that take files raise ControlEvent::kFilesDropped with "arFiles" when no
// one handled the drop before them.

#include <string>
#include <vector>

#include "platform/lw/api/events.h"
#include "platform/lw/api/export.h"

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

namespace Util::LW {

/// Copies what the drop event carries; S_FALSE (and an empty *out) when it
/// carries nothing, E_INVALIDARG for another event.
LW_EXPORT HRESULT ExtractDropData(const LWEvent* event, LWDropData* out);

}  // namespace Util::LW
