#pragma once
// Interface and class ids. A GUID is written once, as text: "1711D8B8-0000-..."_guid.

#include <compare>
#include <string>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

struct GUID {
  DWORD Data1 = 0;
  WORD Data2 = 0;
  WORD Data3 = 0;
  BYTE Data4[8] = {};

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
  // NOLINTNEXTLINE(modernize-use-nullptr): the checker takes the defaulted comparison's zero for a pointer
  friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const GUID&;
using REFCLSID = const GUID&;
using REFGUID = const GUID&;

inline constexpr GUID GUID_NULL{};

namespace com::detail {

consteval unsigned HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  throw "a GUID holds hexadecimal digits only";
}

consteval unsigned long long HexField(const char* s, std::size_t n) {
  unsigned long long v = 0;
  for (std::size_t i = 0; i < n; ++i) v = (v << 4) | HexDigit(s[i]);
  return v;
}

// Accepts "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces.
consteval GUID ParseGuid(const char* s, std::size_t n) {
  if (n == 38) {
    if (s[0] != '{' || s[37] != '}') throw "a braced GUID needs both braces";
    ++s;
    n -= 2;
  }
  if (n != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') throw "a GUID is 8-4-4-4-12 digits";
  GUID g;
  g.Data1 = static_cast<DWORD>(HexField(s, 8));
  g.Data2 = static_cast<WORD>(HexField(s + 9, 4));
  g.Data3 = static_cast<WORD>(HexField(s + 14, 4));
  g.Data4[0] = static_cast<BYTE>(HexField(s + 19, 2));
  g.Data4[1] = static_cast<BYTE>(HexField(s + 21, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<BYTE>(HexField(s + 24 + 2 * i, 2));
  return g;
}

}  // namespace com::detail

consteval GUID operator""_guid(const char* s, std::size_t n) { return com::detail::ParseGuid(s, n); }

namespace com {

/// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
COREKIT_EXPORT std::u16string GuidToString(const GUID& g);
/// Parses the text form, braces optional; false leaves *out untouched.
COREKIT_EXPORT bool GuidFromString(std::u16string_view text, GUID* out);
/// A new random GUID.
COREKIT_EXPORT GUID NewGuid();

}  // namespace com

namespace Util::Com {

inline std::u16string GuidToString(const GUID& g) { return com::GuidToString(g); }
inline bool GuidFromString(std::u16string_view text, GUID* out) { return com::GuidFromString(text, out); }

}  // namespace Util::Com
