#pragma once
// The wide printf of the framework, the same on every platform:
//   %s  a wide (char16_t) string; null prints "(null)"; %hs and %S take a UTF-8 char*
//   %d %i %u %x %X %o  32 bits (also with l: long is 32 bits here)
//   %lld %llu %I64d %I64u %I64x  64 bits; %hd %hhu and %zu as in C
//   %c  a UTF-16 unit (%hc a char)   %p  a pointer   %f %e %g  a double   %%  a percent sign
// Flags - + space 0 #, widths and precisions (also *) work as in C. %n is refused.
// Formats come from code, never from outside input.

#include <cstdarg>
#include <string>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

std::u16string MVFormatV(const char16_t* fmt, va_list args);
COREKIT_EXPORT std::u16string MVFormat(const char16_t* fmt, ...);

/// Formats one number with a format that holds exactly one integer or character
/// conversion (32- or 64-bit) and no '*'; false, with *out untouched, for any other format.
COREKIT_EXPORT bool MVFormatNumber(const char16_t* fmt, UINT64 value, std::u16string* out);
