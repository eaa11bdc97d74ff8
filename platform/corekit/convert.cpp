#include "platform/corekit/convert.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Util::Convert {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at s[i]; advances i. False (i advanced by one) when invalid.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t* c) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = b(i);
  if (lead < 0x80) {
    *c = lead;
    ++i;
    return true;
  }
  int n;
  char32_t min;
  if ((lead & 0xE0) == 0xC0) {
    n = 1, min = 0x80, *c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 2, min = 0x800, *c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 3, min = 0x10000, *c = lead & 0x07;
  } else {
    ++i;
    return false;
  }
  // A cut sequence stands in for one character, with the continuation bytes it has.
  for (int k = 1; k <= n; ++k) {
    std::size_t at = i + static_cast<std::size_t>(k);
    if (at >= s.size() || (b(at) & 0xC0) != 0x80) {
      i = at;
      return false;
    }
    *c = (*c << 6) | (b(at) & 0x3F);
  }
  if (*c < min || *c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF)) {
    ++i;
    return false;
  }
  i += static_cast<std::size_t>(n) + 1;
  return true;
}

// Converts all of `in`; at a sequence it cannot convert, `skip` tells how many
// input bytes to step over and `stand_in` is written in their place.
template <class Skip>
std::string Iconv(const char* to, const char* from, std::string_view in, Skip&& skip, std::string_view stand_in) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  out.resize(in.size() * 2 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  std::size_t used = 0;
  while (src_left > 0) {
    char* dst = out.data() + used;
    std::size_t dst_left = out.size() - used;
    std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    used = static_cast<std::size_t>(dst - out.data());
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL: an unconvertible or cut-off sequence.
    std::size_t n = std::min(src_left, std::max<std::size_t>(1, skip(std::string_view(src, src_left))));
    src += n;
    src_left -= n;
    out.resize(std::max(out.size(), used + stand_in.size() + 16));
    out.replace(used, stand_in.size(), stand_in);
    used += stand_in.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  iconv_close(cd);
  return out;
}

std::size_t Utf8SequenceLength(std::string_view s) {
  std::size_t i = 0;
  char32_t c;
  DecodeUtf8(s, i, &c);
  return i;
}

}  // namespace

std::string Utf8FromWS(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    PutUtf8(out, c);
  }
  return out;
}

namespace {

constexpr std::size_t kAsciiRun = sizeof(std::uint64_t);

// Whether the eight bytes at `at` are all below 0x80.
bool AsciiRun(const char* at) {
  std::uint64_t bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return (bytes & 0x8080808080808080u) == 0;
}

// How many bytes from `from` on are below 0x80.
std::size_t AsciiLength(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i + kAsciiRun <= text.size() && AsciiRun(text.data() + i)) i += kAsciiRun;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i - from;
}

// Each of `n` bytes below 0x80 as its unit, sixteen at a time where the machine can.
void WidenAscii(const char* in, std::size_t n, char16_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < n; ++i) out[i] = static_cast<unsigned char>(in[i]);
}

// Writes the units of `text` to `out`, which has room for text.size() units: never more
// units than bytes, as a sequence of n bytes gives at most two units, and only for n = 4;
// a byte that cannot be read gives one. Returns the units written.
std::size_t Utf8ToUnits(std::string_view text, char16_t* out) {
  char16_t* to = out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t ascii = AsciiLength(text, i);  // most of what is read
    WidenAscii(text.data() + i, ascii, to);
    to += ascii;
    i += ascii;
    if (i == text.size()) break;
    char32_t c;
    if (!DecodeUtf8(text, i, &c)) c = kReplacement;
    if (c >= 0x10000) {
      c -= 0x10000;
      *to++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      *to++ = static_cast<char16_t>(c);
    }
  }
  return static_cast<std::size_t>(to - out);
}

}  // namespace

std::u16string Utf8ToWS(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  out.resize(Utf8ToUnits(text, out.data()));
  return out;
}

MVText Utf8ToText(std::string_view text) {
  // A text of ASCII alone has as many units as bytes: widened where it is stored.
  if (AsciiLength(text, 0) == text.size()) {
    return MVText::Make(text.size(), [&](char16_t* out) {
      WidenAscii(text.data(), text.size(), out);
      return text.size();
    });
  }
  // A short text is converted on the stack and then stored at its exact size, so that
  // a text of wide characters does not keep room for three times its units.
  constexpr std::size_t kOnStack = 512;
  if (text.size() <= kOnStack) {
    std::array<char16_t, kOnStack> units;
    return MVText(units.data(), Utf8ToUnits(text, units.data()));
  }
  return MVText(Utf8ToWS(text));
}

bool IsTextUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c;
    if (!DecodeUtf8(bytes, i, &c)) return false;
  }
  return true;
}

bool IsTextUtf8(const BYTE* data, std::size_t size) {
  if (!data) return size == 0;
  return IsTextUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
}

std::string UnicodeToGBK(std::u16string_view text) {
  return Iconv("GBK", "UTF-8", Utf8FromWS(text), Utf8SequenceLength, "?");
}

std::u16string GBKToUnicode(std::string_view text) {
  return Utf8ToWS(Iconv(
      "UTF-8", "GBK", text, [](std::string_view) { return std::size_t{1}; }, "\xEF\xBF\xBD"));
}

}  // namespace Util::Convert
