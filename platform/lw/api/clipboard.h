#pragma once
// The clipboard: text, formats of one's own and file lists.

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/types.h"

namespace Util::Clipboard {

bool SetText(std::u16string_view text);
/// False when the clipboard holds no text.
bool GetText(std::u16string* out);
/// Bytes under a format name of one's own ("application/x-skrib-msg"); replaces what is there.
bool SetData(std::string_view format, const std::vector<BYTE>& bytes);
bool GetData(std::string_view format, std::vector<BYTE>* out);
bool HasFormat(std::string_view format);
/// Text and the same content under a format of one's own, in one go; replaces what is there.
bool SetTextAndData(std::u16string_view text, std::string_view format, const std::vector<BYTE>& bytes);
/// Local files, as a drop or a file manager's copy gives them.
bool SetFiles(const std::vector<std::u16string>& paths);
bool GetFiles(std::vector<std::u16string>* out);
/// Writes the clipboard's picture to a new PNG file in `folder` and gives its path;
/// an empty path when the clipboard holds no picture or the file cannot be written.
std::u16string SaveImage(std::u16string_view folder);
void Clear();

}  // namespace Util::Clipboard
