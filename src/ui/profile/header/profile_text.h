#pragma once
// Small text helpers the profile header parts share.

#include <string>
#include <string_view>

#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/wrapper.h"

namespace profile_text {

inline std::u16string Dec(DWORD n) {
  CMVStringW text;
  text.Format(u"%lu", n);
  return std::u16string(text);
}

/// The bundle text of `key` with the named placeholder `name` set to `value`.
inline std::u16string Format(const char16_t* key, const char16_t* name, std::u16string_view value) {
  CFmtString fmt;
  fmt.PropertyStr(name, value);
  return std::u16string(fmt.DoFormat(LoadPluginString(key)));
}

inline std::u16string Text(const char16_t* key) { return std::u16string(LoadPluginString(key)); }

/// The size a control takes for its content with no limit; it is left sizing itself. The content is measured, since
/// the laid-out size may still be that of an earlier text (a count that grew from "0" to "10").
inline SIZE IdealSize(ILWFrame* control) {
  if (!control) return SIZE{};
  control->SetAutoWidth(TRUE);
  SIZE measured{};
  if (auto calc = QueryAs<ILWCalcSize>(control);
      calc && SUCCEEDED(calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &measured))) {
    return measured;
  }
  return lw::LaidOutSize(control);
}

/// The size the layout gives the frame; a hidden badge still has the size it shows with.
inline SIZE SizeOf(ILWFrame* frame) { return lw::LaidOutSize(frame); }

inline bool Hidden(ILWFrame* frame) {
  BOOL hidden = TRUE;
  if (frame) frame->GetHidden(&hidden);
  return hidden != FALSE;
}

/// The names in a comma list text such as "Beijing,Shanghai".
inline bool InNameList(const char16_t* key, std::u16string_view name) {
  const std::u16string list(LoadPluginString(key));
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(u',', start);
    if (end == std::u16string::npos) end = list.size();
    if (std::u16string_view(list).substr(start, end - start) == name) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace profile_text
