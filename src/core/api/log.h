#pragma once
// The plug-in's one log call. It stamps the thread, tick and time and hands the
// line to the framework's writer, which formats it (wide printf: %s wide, %lu 32
// bits, %I64u 64 bits). Formats come from code; outside text goes in as an argument.
//
//   SKLOG(3, u"Skrib|CsCmd", u"send failed %lu", result);

#include <cstdarg>

#include "platform/corekit/mv_string.h"

void WriteLog(const char* file, DWORD line, const char* function, int level, const char16_t* tag, const char16_t* fmt,
              va_list args);
void WriteLogF(const char* file, DWORD line, const char* function, int level, const char16_t* tag, const char16_t* fmt,
               ...);
/// For a "%s" format whose one argument is a string made for the line.
void WriteLogF(const char* file, DWORD line, const char* function, int level, const char16_t* tag, const char16_t* fmt,
               CMVStringW text);

/// File and function are left as placeholders; the tag names the area ("Skrib|Search").
#define SKLOG(level, tag, ...) WriteLogF("file", __LINE__, "func", level, tag, __VA_ARGS__)
