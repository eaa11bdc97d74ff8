#pragma once
// The skin: where layouts, styles and images are found, the theme's palette and
// type scale, and the log line of a missing piece.

#include <functional>
#include <string>
#include <string_view>

#include "platform/com/types.h"
#include "platform/lw/api/export.h"

namespace Util::LW {

/// The folder that holds the skin; by default $SKRIB_SKIN_DIR, else "skin" beside
/// the program, else $SKRIB_BUILD_DIR/bin/skin. Setting it drops the loaded styles.
LW_EXPORT void SetSkinRoot(std::u16string_view folder);
LW_EXPORT std::u16string GetSkinRoot();

/// Maps a skin reference ("sysres:Common\\X.png", "Skribres:\\Skrib\\Y.gft",
/// "Skribxtml:Skrib\\Z.xml") to an existing file: prefix dropped, either separator,
/// leading one optional, case ignored, never outside the root. An absolute path
/// of an existing file is taken as it is. False when no file answers.
LW_EXPORT bool ResolveSkinFile(std::u16string_view reference, std::u16string* file);

/// A theme colour by name ("accent"), or a literal "#AARRGGBB" / "#RRGGBB", or "@name".
LW_EXPORT bool GetThemeColor(std::u16string_view name, COLORREF* argb);

struct ThemeFont {
  std::u16string family;
  LONG pixels = 13;
  bool bold = false;
};
/// A font of the type scale ("body", "title").
LW_EXPORT bool GetThemeFont(std::u16string_view name, ThemeFont* out);

/// One attribute of a style, its bases included; false when the style or the attribute is absent.
LW_EXPORT bool GetStyleAttribute(std::u16string_view style, std::u16string_view attribute, std::u16string* value);

/// Where the framework's log lines go; by default to standard error. Level 1 is
/// an error, 2 a warning, 3 information.
using LogSink = std::function<void(int level, std::u16string_view line)>;
LW_EXPORT void SetLogSink(LogSink sink);
LW_EXPORT void Log(int level, std::u16string_view line);

}  // namespace Util::LW
