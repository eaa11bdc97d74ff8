/*
 * Builds, replaces and frees counted strings as single malloc blocks holding a byte count, the
 * characters and a closing zero; callers hold a pointer just past the count, so a string passed
 * back in must have come from these allocators.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>

namespace {

using LengthPrefix = DWORD;
constexpr std::size_t kPrefix = sizeof(LengthPrefix);
// Keeps the byte count of a string within what the prefix can hold.
constexpr UINT kMaxUnits = 0x7FFFFFF0u / sizeof(char16_t);

char* Block(BSTR b) { return reinterpret_cast<char*>(b) - kPrefix; }

}  // namespace

BSTR SysAllocStringLen(const char16_t* text, UINT len) {
  if (len > kMaxUnits) return nullptr;
  std::size_t bytes = static_cast<std::size_t>(len) * sizeof(char16_t);
  auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(char16_t)));
  if (!block) return nullptr;
  LengthPrefix prefix = static_cast<LengthPrefix>(bytes);
  std::memcpy(block, &prefix, kPrefix);
  auto* s = reinterpret_cast<BSTR>(block + kPrefix);
  if (text) {
    std::memcpy(s, text, bytes);
  } else {
    std::memset(s, 0, bytes);
  }
  s[len] = u'\0';
  return s;
}

BSTR SysAllocString(const char16_t* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

BOOL SysReAllocString(BSTR* bstr, const char16_t* text) {
  if (!bstr) return FALSE;
  // Copied before the old string is freed, so `text` may point into *bstr itself; a null text
  // frees the old string, stores null and still returns TRUE.
  BSTR fresh = SysAllocString(text);
  if (text && !fresh) return FALSE;
  SysFreeString(*bstr);
  *bstr = fresh;
  return TRUE;
}

void SysFreeString(BSTR bstr) {
  if (bstr) std::free(Block(bstr));
}

UINT SysStringLen(BSTR bstr) {
  if (!bstr) return 0;
  LengthPrefix bytes;
  std::memcpy(&bytes, Block(bstr), kPrefix);
  // The prefix counts bytes: three units store 6 and give back 3, embedded zeros included.
  return bytes / sizeof(char16_t);
}
