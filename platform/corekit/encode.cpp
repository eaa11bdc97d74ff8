#include "platform/corekit/encode.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <array>

#include "platform/corekit/convert.h"

namespace Util::Encode {

namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

constexpr std::array<DWORD, 256> MakeCrcTable() {
  std::array<DWORD, 256> t{};
  for (DWORD i = 0; i < 256; ++i) {
    DWORD c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr auto kCrcTable = MakeCrcTable();

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

}  // namespace

std::u16string Encode16(const BYTE* data, std::size_t size) {
  std::u16string out;
  if (!data) return out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kHex[data[i] >> 4]);
    out.push_back(kHex[data[i] & 0xF]);
  }
  return out;
}

bool Decode16(std::u16string_view text, std::string* out) {
  if (!out || text.size() % 2) return false;
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<char>((hi << 4) | lo));
  }
  *out = std::move(bytes);
  return true;
}

std::u16string EncodeUrl(std::u16string_view text, bool utf8, bool reserved) {
  std::string bytes = utf8 ? Util::Convert::Utf8FromWS(text) : Util::Convert::UnicodeToGBK(text);
  constexpr std::u16string_view kMeaningful = u":/?#[]@!$&'()*+,;=%";
  std::u16string out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    bool keep =
        IsUnreserved(c) || (!reserved && c < 0x80 && kMeaningful.find(static_cast<char16_t>(c)) != kMeaningful.npos);
    if (keep) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(u'%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

DWORD CRC32(DWORD crc, const BYTE* data, std::size_t size) {
  if (!data) return crc;
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void MD5(const BYTE* data, std::size_t size, BYTE* digest) {
  QByteArray sum = QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(data), data ? static_cast<qsizetype>(size) : 0),
      QCryptographicHash::Md5);
  std::copy(sum.begin(), sum.end(), digest);
}

bool MD5File(std::u16string_view path, BYTE* digest) {
  QFile file(QString::fromUtf16(path.data(), static_cast<qsizetype>(path.size())));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QCryptographicHash hash(QCryptographicHash::Md5);
  if (!hash.addData(&file)) return false;
  QByteArray sum = hash.result();
  std::copy(sum.begin(), sum.end(), digest);
  return true;
}

std::u16string MD5Text(const BYTE* data, std::size_t size) {
  BYTE digest[kMd5Size];
  MD5(data, size, digest);
  return Encode16(digest, kMd5Size);
}

std::u16string MD5FileText(std::u16string_view path) {
  BYTE digest[kMd5Size];
  if (!MD5File(path, digest)) return {};
  return Encode16(digest, kMd5Size);
}

}  // namespace Util::Encode
