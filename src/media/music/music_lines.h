#pragma once
// What the music programs send the plug-in: one JSON object a line. They are
// programs of their own, of any version and maker, so a line is read as data: what
// is no object is no line, and a field of another type or out of its range reads
// as missing rather than stopping the host.
//
//   Json::Value line;
//   if (music_lines::Read(text, &line)) hr = music_lines::Result(line);

#include <json/json.h>

#include <string>
#include <string_view>

#include "platform/com/types.h"

namespace music_lines {

/// `text` as a JSON object; false (and `out` unspecified) for anything else.
bool Read(std::string_view text, Json::Value* out);

/// The field as a whole number of 32 bits (a fraction or a text is none); 0 when missing.
LONG Int(const Json::Value& line, const char* field);
/// The field as a whole number from 0 to 0xFFFFFFFF; 0 when missing.
DWORD UInt(const Json::Value& line, const char* field);
/// "hr", signed or written as its unsigned bits; E_FAIL when the line carries none.
HRESULT Result(const Json::Value& line);
/// The field when it is a text; empty otherwise.
std::string Text(const Json::Value& line, const char* field);

}  // namespace music_lines
