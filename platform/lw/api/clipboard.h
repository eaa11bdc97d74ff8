#pragma once
// The clipboard: text, formats of one's own and file lists.

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/types.h"
#include "platform/lw/api/export.h"

namespace Util::Clipboard {

LW_EXPORT bool SetText(std::u16string_view text);
/// False when the clipboard holds no text.
LW_EXPORT bool GetText(std::u16string* out);
/// Bytes under a format name of one's own ("application/x-skrib-msg"); replaces what is there.
LW_EXPORT bool SetData(std::string_view format, const std::vector<BYTE>& bytes);
LW_EXPORT bool GetData(std::string_view format, std::vector<BYTE>* out);
LW_EXPORT bool HasFormat(std::string_view format);
/// Text and the same content under a format of one's own, in one go; replaces what is there.
LW_EXPORT bool SetTextAndData(std::u16string_view text, std::string_view format, const std::vector<BYTE>& bytes);
/// Local files, as a drop or a file manager's copy gives them.
LW_EXPORT bool SetFiles(const std::vector<std::u16string>& paths);
LW_EXPORT bool GetFiles(std::vector<std::u16string>* out);
/// Writes the clipboard's picture to a new PNG file in `folder` and gives its path;
/// an empty path when the clipboard holds no picture or the file cannot be written.
LW_EXPORT std::u16string SaveImage(std::u16string_view folder);
LW_EXPORT void Clear();

}  // namespace Util::Clipboard
