#include "platform/corekit/mv_printf.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/corekit/convert.h"

namespace {

// Guards against a width or precision that would ask for a huge allocation.
constexpr int kMaxField = 4096;

enum class Length { kNone, kChar, kShort, kLong, kLongLong, kSize, kLongDouble };

struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  Length length = Length::kNone;
  char16_t conv = 0;
};

bool IsFlag(char16_t c) { return c == u'-' || c == u'+' || c == u' ' || c == u'0' || c == u'#'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int ReadNumber(const char16_t*& p) {
  int v = 0;
  while (IsDigit(*p)) {
    if (v < kMaxField) v = v * 10 + (*p - u'0');
    ++p;
  }
  return v > kMaxField ? kMaxField : v;
}

// Parses the spec after '%'; `star` is called for each '*'. Returns false for a malformed spec.
template <class Star>
bool ParseSpec(const char16_t*& p, Spec* spec, Star&& star) {
  while (IsFlag(*p)) spec->flags.push_back(static_cast<char>(*p++));
  if (*p == u'*') {
    ++p;
    int w = star();
    if (w < 0) {
      spec->flags.push_back('-');
      w = -w;
    }
    spec->width = w > kMaxField ? kMaxField : w;
  } else if (IsDigit(*p)) {
    spec->width = ReadNumber(p);
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      ++p;
      int v = star();
      spec->precision = v < 0 ? -1 : (v > kMaxField ? kMaxField : v);
    } else {
      spec->precision = ReadNumber(p);
    }
  }
  switch (*p) {
    case u'h':
      ++p;
      spec->length = Length::kShort;
      if (*p == u'h') {
        ++p;
        spec->length = Length::kChar;
      }
      break;
    case u'l':
      ++p;
      spec->length = Length::kLong;
      if (*p == u'l') {
        ++p;
        spec->length = Length::kLongLong;
      }
      break;
    case u'q':
    case u'j':
      ++p;
      spec->length = Length::kLongLong;
      break;
    case u'z':
    case u't':
      ++p;
      spec->length = Length::kSize;
      break;
    case u'L':
      ++p;
      spec->length = Length::kLongDouble;
      break;
    case u'I':
      if (p[1] == u'6' && p[2] == u'4') {
        p += 3;
        spec->length = Length::kLongLong;
      } else if (p[1] == u'3' && p[2] == u'2') {
        p += 3;
        spec->length = Length::kLong;
      } else {
        ++p;
        spec->length = Length::kSize;
      }
      break;
    default:
      break;
  }
  if (!*p) return false;
  spec->conv = *p++;
  return true;
}

void Widen(std::u16string& out, const char* s, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(s[i]));
}

// Formats one number through the C library with the same flags, width and precision.
template <class T>
void FormatNumber(std::u16string& out, const Spec& spec, const char* length, char conv, T value) {
  std::string f = "%" + spec.flags;
  if (spec.width >= 0) f += std::to_string(spec.width);
  if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
  f += length;
  f.push_back(conv);
  char small[128];
  int n = std::snprintf(small, sizeof small, f.c_str(), value);
  if (n < 0) return;
  if (n < static_cast<int>(sizeof small)) {
    Widen(out, small, n);
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), f.c_str(), value);
  Widen(out, big.data(), n);
}

void Pad(std::u16string& out, const Spec& spec, std::u16string_view body) {
  int pad = spec.width > static_cast<int>(body.size()) ? spec.width - static_cast<int>(body.size()) : 0;
  bool left = spec.flags.find('-') != std::string::npos;
  if (!left) out.append(static_cast<std::size_t>(pad), u' ');
  out.append(body);
  if (left) out.append(static_cast<std::size_t>(pad), u' ');
}

void AppendUnit(std::u16string& s, std::uint32_t c) {
  if (c > 0xFFFF && c <= 0x10FFFF) {
    c -= 0x10000;
    s.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    s.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    s.push_back(static_cast<char16_t>(c));
  }
}

void FormatOne(std::u16string& out, const Spec& spec, va_list& args) {
  char16_t c = spec.conv;
  switch (c) {
    case u'd':
    case u'i': {
      switch (spec.length) {
        case Length::kLongLong:
          FormatNumber(out, spec, "ll", 'd', static_cast<long long>(va_arg(args, long long)));
          break;
        case Length::kSize:
          FormatNumber(out, spec, "ll", 'd', static_cast<long long>(va_arg(args, std::intptr_t)));
          break;
        case Length::kShort:
          FormatNumber(out, spec, "", 'd', static_cast<int>(static_cast<short>(va_arg(args, int))));
          break;
        case Length::kChar:
          FormatNumber(out, spec, "", 'd', static_cast<int>(static_cast<signed char>(va_arg(args, int))));
          break;
        default:
          FormatNumber(out, spec, "", 'd', va_arg(args, int));
          break;
      }
      return;
    }
    case u'u':
    case u'x':
    case u'X':
    case u'o': {
      char conv = static_cast<char>(c);
      switch (spec.length) {
        case Length::kLongLong:
          FormatNumber(out, spec, "ll", conv, static_cast<unsigned long long>(va_arg(args, unsigned long long)));
          break;
        case Length::kSize:
          FormatNumber(out, spec, "ll", conv, static_cast<unsigned long long>(va_arg(args, std::uintptr_t)));
          break;
        case Length::kShort:
          FormatNumber(out, spec, "", conv, static_cast<unsigned>(static_cast<unsigned short>(va_arg(args, unsigned))));
          break;
        case Length::kChar:
          FormatNumber(out, spec, "", conv, static_cast<unsigned>(static_cast<unsigned char>(va_arg(args, unsigned))));
          break;
        default:
          FormatNumber(out, spec, "", conv, va_arg(args, unsigned));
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
      if (spec.length == Length::kLongDouble) {
        FormatNumber(out, spec, "L", static_cast<char>(c), va_arg(args, long double));
      } else {
        FormatNumber(out, spec, "", static_cast<char>(c), va_arg(args, double));
      }
      return;
    case u'p': {
      Spec hex = spec;
      hex.flags = "#";
      hex.width = -1;
      std::u16string body;
      FormatNumber(body, hex, "ll", 'x',
                   static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(va_arg(args, void*))));
      Pad(out, spec, body);
      return;
    }
    case u'c':
    case u'C': {
      std::u16string body;
      int v = va_arg(args, int);
      if (spec.length == Length::kShort || c == u'C') {
        body.push_back(static_cast<unsigned char>(v));
      } else {
        AppendUnit(body, static_cast<std::uint32_t>(v));
      }
      Pad(out, spec, body);
      return;
    }
    case u's':
    case u'S': {
      std::u16string body;
      if (spec.length == Length::kShort || c == u'S') {
        const char* s = va_arg(args, const char*);
        if (!s) {
          body = u"(null)";
        } else {
          std::string_view text(s);
          if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
            text = text.substr(0, static_cast<std::size_t>(spec.precision));
          }
          body = Util::Convert::Utf8ToWS(text);
        }
      } else {
        const char16_t* s = va_arg(args, const char16_t*);
        std::u16string_view text = s ? std::u16string_view(s) : std::u16string_view(u"(null)");
        if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
          text = text.substr(0, static_cast<std::size_t>(spec.precision));
        }
        body = text;
      }
      Pad(out, spec, body);
      return;
    }
    case u'n':
      va_arg(args, void*);  // never written through
      return;
    default:
      return;
  }
}

bool IsKnown(char16_t c) { return std::u16string_view(u"diuxXofFeEgGaApcCsSn").find(c) != std::u16string_view::npos; }

}  // namespace

std::u16string MVFormatV(const char16_t* fmt, va_list args) {
  std::u16string out;
  if (!fmt) return out;
  va_list ap;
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
    Spec spec;
    if (!ParseSpec(p, &spec, [&ap] { return va_arg(ap, int); })) {
      out.append(start);  // a spec cut off at the end is printed as it stands
      break;
    }
    if (!IsKnown(spec.conv)) {
      out.append(start, p);
      continue;
    }
    FormatOne(out, spec, ap);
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
    Spec spec;
    bool star = false;
    if (!ParseSpec(p, &spec, [&star] {
          star = true;
          return 0;
        })) {
      return false;
    }
    if (star || std::u16string_view(u"diuxXoc").find(spec.conv) == std::u16string_view::npos) return false;
    wide = spec.length == Length::kLongLong || spec.length == Length::kSize;
    ++conversions;
  }
  if (conversions != 1) return false;
  *out = wide ? MVFormat(fmt, static_cast<unsigned long long>(value)) : MVFormat(fmt, static_cast<unsigned>(value));
  return true;
}
