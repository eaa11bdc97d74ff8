/*
 * Turns GUIDs into braced text and back, and makes random ones. Writing and reading share one
 * layout, each field with its highest digit first, so text written here reads back to the same
 * value. Parsing checks the length and the dashes before it touches a digit, and the digit reader,
 * which checks no bounds, counts on that.
 */
#include "platform/com/guid.h"

#include <random>

namespace com {

namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

void AppendHex(std::u16string& out, unsigned long long v, int digits) {
  // Pads with zeros to the full width: 0x1A with four digits gives 001A.
  for (int i = digits - 1; i >= 0; --i) out.push_back(kHex[(v >> (4 * i)) & 0xF]);
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool ReadHex(std::u16string_view s, std::size_t pos, int digits, unsigned long long* v) {
  *v = 0;
  for (int i = 0; i < digits; ++i) {
    int d = HexValue(s[pos + static_cast<std::size_t>(i)]);
    if (d < 0) return false;
    *v = (*v << 4) | static_cast<unsigned>(d);
  }
  return true;
}

}  // namespace

std::u16string GuidToString(const GUID& g) {
  std::u16string s;
  s.reserve(38);
  s.push_back(u'{');
  AppendHex(s, g.Data1, 8);
  s.push_back(u'-');
  AppendHex(s, g.Data2, 4);
  s.push_back(u'-');
  AppendHex(s, g.Data3, 4);
  s.push_back(u'-');
  AppendHex(s, g.Data4[0], 2);
  AppendHex(s, g.Data4[1], 2);
  s.push_back(u'-');
  for (int i = 2; i < 8; ++i) AppendHex(s, g.Data4[i], 2);
  s.push_back(u'}');
  return s;
}

bool GuidFromString(std::u16string_view s, GUID* out) {
  // A 38-unit string lacking either brace keeps its length and fails the next check.
  if (s.size() == 38 && s.front() == u'{' && s.back() == u'}') s = s.substr(1, 36);
  if (s.size() != 36 || s[8] != u'-' || s[13] != u'-' || s[18] != u'-' || s[23] != u'-') return false;
  GUID g;
  unsigned long long v;
  if (!ReadHex(s, 0, 8, &v)) return false;
  g.Data1 = static_cast<DWORD>(v);
  if (!ReadHex(s, 9, 4, &v)) return false;
  g.Data2 = static_cast<WORD>(v);
  if (!ReadHex(s, 14, 4, &v)) return false;
  g.Data3 = static_cast<WORD>(v);
  for (int i = 0; i < 2; ++i) {
    if (!ReadHex(s, 19 + 2 * static_cast<std::size_t>(i), 2, &v)) return false;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  for (int i = 0; i < 6; ++i) {
    if (!ReadHex(s, 24 + 2 * static_cast<std::size_t>(i), 2, &v)) return false;
    g.Data4[2 + i] = static_cast<BYTE>(v);
  }
  // Reached only once every digit has parsed; a null `out` makes the call a plain validity test.
  if (out) *out = g;
  return true;
}

GUID NewGuid() {
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  GUID g;
  unsigned long long a = gen(), b = gen();
  g.Data1 = static_cast<DWORD>(a);
  g.Data2 = static_cast<WORD>(a >> 32);
  // Puts the version 4 mark of a random GUID in the top four bits: 0xABCD becomes 0x4BCD.
  g.Data3 = static_cast<WORD>(((a >> 48) & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<BYTE>(b >> (8 * i));
  // Sets the top two bits to the standard variant, binary 10: 0xFF becomes 0xBF.
  g.Data4[0] = static_cast<BYTE>((g.Data4[0] & 0x3F) | 0x80);
  return g;
}

}  // namespace com
