/*
 * Expands a printf-style UTF-16 format into a std::u16string, walking the format once and copying
 * plain text as it goes. At a percent sign ParseDirective gathers flags, width, precision, length
 * and conversion into a Directive, and FormatOne takes the matching argument and appends its text.
 * Numbers go to snprintf through a rebuilt narrow format, while strings, characters and pointers
 * are padded by Pad. The '*' values and the converted arguments come from one shared va_list, so
 * they must be read in the order the format names them. MVFormatNumber checks a format with the
 * same parser before it formats.
 */
#include "platform/corekit/mv_printf.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/corekit/convert.h"

namespace {

// Guards against a width or precision that would ask for a huge allocation.
constexpr int kMaxField = 4096;

// For integers kLong has no case of its own in FormatOne, so it reads 32 bits like kNone; kSize
// reads a pointer-wide value.
enum class Length { kNone, kChar, kShort, kLong, kLongLong, kSize, kLongDouble };

// A width or precision of -1 means none was given, which differs from 0: "%.0f" drops the
// decimals, "%f" prints six. Flags are narrow characters because FormatNumber pastes them into a C
// format.
struct Directive {
  std::string flags;
  int width = -1;
  int precision = -1;
  Length length = Length::kNone;
  char16_t conv = 0;
};

bool IsFlag(char16_t c) { return c == u'-' || c == u'+' || c == u' ' || c == u'0' || c == u'#'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits stop counting once v reaches kMaxField, so v stays below 40960 and cannot overflow, but
// the remaining digits are still stepped over. "99999" grows to 9999, skips the last 9 and returns
// 4096. No digits at all gives 0.
int ReadNumber(const char16_t*& p) {
  int v = 0;
  while (IsDigit(*p)) {
    if (v < kMaxField) v = v * 10 + (*p - u'0');
    ++p;
  }
  return v > kMaxField ? kMaxField : v;
}

// Parses the directive after '%'; `star` is called for each '*'. Returns false for a malformed directive.
template <class Star>
bool ParseDirective(const char16_t*& p, Directive* directive, Star&& star) {
  while (IsFlag(*p)) directive->flags.push_back(static_cast<char>(*p++));
  if (*p == u'*') {
    ++p;
    int w = star();
    // As in C, a negative width argument asks for left alignment: -8 becomes the flag '-' and
    // width 8.
    if (w < 0) {
      directive->flags.push_back('-');
      w = -w;
    }
    directive->width = w > kMaxField ? kMaxField : w;
  } else if (IsDigit(*p)) {
    directive->width = ReadNumber(p);
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      ++p;
      int v = star();
      // A negative precision argument counts as no precision at all.
      directive->precision = v < 0 ? -1 : (v > kMaxField ? kMaxField : v);
    } else {
      // A lone point, as in "%.f", has no digits to read and so gives precision 0, not -1.
      directive->precision = ReadNumber(p);
    }
  }
  switch (*p) {
    case u'h':
      ++p;
      directive->length = Length::kShort;
      if (*p == u'h') {
        ++p;
        directive->length = Length::kChar;
      }
      break;
    case u'l':
      ++p;
      directive->length = Length::kLong;
      if (*p == u'l') {
        ++p;
        directive->length = Length::kLongLong;
      }
      break;
    case u'q':
    case u'j':
      ++p;
      directive->length = Length::kLongLong;
      break;
    case u'z':
    case u't':
      ++p;
      directive->length = Length::kSize;
      break;
    case u'L':
      ++p;
      directive->length = Length::kLongDouble;
      break;
    case u'I':
      // p[2] is read only when p[1] matched, so the test cannot run past the closing zero. A bare
      // I, as in "%Id", means a pointer-wide integer.
      if (p[1] == u'6' && p[2] == u'4') {
        p += 3;
        directive->length = Length::kLongLong;
      } else if (p[1] == u'3' && p[2] == u'2') {
        p += 3;
        directive->length = Length::kLong;
      } else {
        ++p;
        directive->length = Length::kSize;
      }
      break;
    default:
      break;
  }
  // At the closing zero p is not advanced, so a caller cannot step past the end. Whether the
  // conversion letter is a known one is left to the caller.
  if (!*p) return false;
  directive->conv = *p++;
  return true;
}

// The cast to unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
void Widen(std::u16string& out, const char* s, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(s[i]));
}

// Formats one number through the C library with the same flags, width and precision.
template <class T>
void FormatNumber(std::u16string& out, const Directive& directive, const char* length, char conv, T value) {
  // Flag '-', width 8, precision 3, length "ll" and conv 'd' give "%-8.3lld". T must be the type
  // that length and conv name, since snprintf has no other way to know it.
  std::string f = "%" + directive.flags;
  if (directive.width >= 0) f += std::to_string(directive.width);
  if (directive.precision >= 0) f += "." + std::to_string(directive.precision);
  f += length;
  f.push_back(conv);
  char small[128];
  int n = std::snprintf(small, sizeof small, f.c_str(), value);
  if (n < 0) return;
  // snprintf returns the full length without the closing zero, so 127 characters still fit in
  // small, while 128 need the second pass into a buffer of n + 1 bytes.
  if (n < static_cast<int>(sizeof small)) {
    Widen(out, small, n);
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), f.c_str(), value);
  Widen(out, big.data(), n);
}

// Width counts UTF-16 units and a longer body is not cut. Of the flags only '-' matters here, so
// "%05s" pads with spaces.
void Pad(std::u16string& out, const Directive& directive, std::u16string_view body) {
  int pad = directive.width > static_cast<int>(body.size()) ? directive.width - static_cast<int>(body.size()) : 0;
  bool left = directive.flags.find('-') != std::string::npos;
  if (!left) out.append(static_cast<std::size_t>(pad), u' ');
  out.append(body);
  if (left) out.append(static_cast<std::size_t>(pad), u' ');
}

// Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
void AppendUnit(std::u16string& s, std::uint32_t c) {
  if (c > 0xFFFF && c <= 0x10FFFF) {
    c -= 0x10000;
    s.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    s.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    s.push_back(static_cast<char16_t>(c));
  }
}

// args is a reference so that the caller's list moves on with each argument taken here. Every case
// must read exactly the type the directive names, or the arguments after it are misread.
void FormatOne(std::u16string& out, const Directive& directive, va_list& args) {
  char16_t c = directive.conv;
  switch (c) {
    case u'd':
    case u'i': {
      switch (directive.length) {
        case Length::kLongLong:
          FormatNumber(out, directive, "ll", 'd', static_cast<long long>(va_arg(args, long long)));
          break;
        case Length::kSize:
          FormatNumber(out, directive, "ll", 'd', static_cast<long long>(va_arg(args, std::intptr_t)));
          break;
        case Length::kShort:
          // Small integers arrive promoted to int; the inner cast cuts them back, so 70000 with
          // "%hd" prints 4464.
          FormatNumber(out, directive, "", 'd', static_cast<int>(static_cast<short>(va_arg(args, int))));
          break;
        case Length::kChar:
          FormatNumber(out, directive, "", 'd', static_cast<int>(static_cast<signed char>(va_arg(args, int))));
          break;
        default:
          FormatNumber(out, directive, "", 'd', va_arg(args, int));
          break;
      }
      return;
    }
    case u'u':
    case u'x':
    case u'X':
    case u'o': {
      char conv = static_cast<char>(c);
      switch (directive.length) {
        case Length::kLongLong:
          FormatNumber(out, directive, "ll", conv, static_cast<unsigned long long>(va_arg(args, unsigned long long)));
          break;
        case Length::kSize:
          FormatNumber(out, directive, "ll", conv, static_cast<unsigned long long>(va_arg(args, std::uintptr_t)));
          break;
        case Length::kShort:
          FormatNumber(out, directive, "", conv,
                       static_cast<unsigned>(static_cast<unsigned short>(va_arg(args, unsigned))));
          break;
        case Length::kChar:
          FormatNumber(out, directive, "", conv,
                       static_cast<unsigned>(static_cast<unsigned char>(va_arg(args, unsigned))));
          break;
        default:
          FormatNumber(out, directive, "", conv, va_arg(args, unsigned));
          break;
      }
      return;
    }
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
      if (directive.length == Length::kLongDouble) {
        FormatNumber(out, directive, "L", static_cast<char>(c), va_arg(args, long double));
      } else {
        FormatNumber(out, directive, "", static_cast<char>(c), va_arg(args, double));
      }
      return;
    case u'p': {
      Directive hex = directive;
      // '#' adds the 0x prefix, except for a null pointer, which prints as "0". The width is
      // removed here because Pad applies the one from the original directive, with spaces.
      hex.flags = "#";
      hex.width = -1;
      std::u16string body;
      FormatNumber(body, hex, "ll", 'x',
                   static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(va_arg(args, void*))));
      Pad(out, directive, body);
      return;
    }
    case u'c':
    case u'C': {
      std::u16string body;
      int v = va_arg(args, int);
      if (directive.length == Length::kShort || c == u'C') {
        body.push_back(static_cast<unsigned char>(v));
      } else {
        AppendUnit(body, static_cast<std::uint32_t>(v));
      }
      Pad(out, directive, body);
      return;
    }
    case u's':
    case u'S': {
      std::u16string body;
      if (directive.length == Length::kShort || c == u'S') {
        const char* s = va_arg(args, const char*);
        if (!s) {
          body = u"(null)";
        } else {
          // The view is measured up to the closing zero before the precision is applied, so the
          // string must be terminated even when a precision is given. The precision counts bytes
          // here, not converted units.
          std::string_view text(s);
          if (directive.precision >= 0 && text.size() > static_cast<std::size_t>(directive.precision)) {
            text = text.substr(0, static_cast<std::size_t>(directive.precision));
          }
          body = Util::Convert::Utf8ToWS(text);
        }
      } else {
        const char16_t* s = va_arg(args, const char16_t*);
        std::u16string_view text = s ? std::u16string_view(s) : std::u16string_view(u"(null)");
        // Here the precision counts UTF-16 units, and it also cuts the text for null: "%.3s"
        // prints "(nu".
        if (directive.precision >= 0 && text.size() > static_cast<std::size_t>(directive.precision)) {
          text = text.substr(0, static_cast<std::size_t>(directive.precision));
        }
        body = text;
      }
      Pad(out, directive, body);
      return;
    }
    case u'n':
      // The argument is still taken from the list, so that the next directive gets its own.
      va_arg(args, void*);  // never written through
      return;
    default:
      return;
  }
}

// Keep this list equal to the cases of FormatOne: a letter found only here would print nothing and
// leave its argument unread.
bool IsKnown(char16_t c) { return std::u16string_view(u"diuxXofFeEgGaApcCsSn").find(c) != std::u16string_view::npos; }

}  // namespace

std::u16string MVFormatV(const char16_t* fmt, va_list args) {
  std::u16string out;
  if (!fmt) return out;
  va_list ap;
  // The copy leaves the caller's list where it was. Where va_list is an array type, the parameter
  // has decayed to a pointer, and only a local list can bind to FormatOne's reference.
  va_copy(ap, args);
  for (const char16_t* p = fmt; *p;) {
    if (*p != u'%') {
      out.push_back(*p++);
      continue;
    }
    const char16_t* start = p++;
    if (*p == u'%') {
      out.push_back(u'%');
      ++p;
      continue;
    }
    Directive directive;
    if (!ParseDirective(p, &directive, [&ap] { return va_arg(ap, int); })) {
      out.append(start);  // a directive cut off at the end is printed as it stands
      break;
    }
    // An unknown directive is copied as written, from the percent sign up to p, and no value is
    // taken for it; '*' arguments have been consumed by then.
    if (!IsKnown(directive.conv)) {
      out.append(start, p);
      continue;
    }
    FormatOne(out, directive, ap);
  }
  va_end(ap);
  return out;
}

std::u16string MVFormat(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::u16string out = MVFormatV(fmt, args);
  va_end(args);
  return out;
}

bool MVFormatNumber(const char16_t* fmt, UINT64 value, std::u16string* out) {
  if (!fmt || !out) return false;
  int conversions = 0;
  bool wide = false;
  for (const char16_t* p = fmt; *p;) {
    if (*p++ != u'%') continue;
    if (*p == u'%') {
      ++p;
      continue;
    }
    Directive directive;
    bool star = false;
    // No arguments exist at this stage, so '*' is only noted and answered with 0 to let parsing go
    // on.
    if (!ParseDirective(p, &directive, [&star] {
          star = true;
          return 0;
        })) {
      return false;
    }
    if (star || std::u16string_view(u"diuxXoc").find(directive.conv) == std::u16string_view::npos) return false;
    // MVFormat must be passed the width that FormatOne will read. For a 32-bit conversion the
    // value is cut to its low half: 0x100000005 with "%u" prints 5.
    wide = directive.length == Length::kLongLong || directive.length == Length::kSize;
    ++conversions;
  }
  // "%%" is not counted, so "%u%%" passes, while "%u of %u" is refused because the second
  // conversion would have no argument.
  if (conversions != 1) return false;
  *out = wide ? MVFormat(fmt, static_cast<unsigned long long>(value)) : MVFormat(fmt, static_cast<unsigned>(value));
  return true;
}
