/*
 * Saves a record array to a file under the user's data root and loads it again, wrapped in a
 * header by which a damaged file can be told from a whole one. Write serialises the array, puts
 * the header in front, fills a side file and renames it over the real one. Read undoes this
 * through Unframe and gives out an array only if every check passes. The field order in Write and
 * the offsets in Unframe must change together.
 */
#include "data/stores/msg_file.h"

#include <array>
#include <cstring>
#include <string>

#include "core/api/log.h"
#include "platform/corekit/encode.h"
#include "platform/os/file_ops.h"
#include "platform/os/mv_file.h"

namespace msgfile {
namespace {

// The frame: magic, version (u16), reserved (u16), payload length (u32), CRC-32 of
// the payload (u32), then the array's own saved form. Numbers are big-endian.
constexpr std::array<BYTE, 4> kMagic{'S', 'K', 'M', 'F'};
constexpr WORD kVersion = 1;
// 4 magic + 2 version + 2 reserved + 4 length + 4 CRC = 16 bytes.
constexpr std::size_t kFrameHead = 16;
constexpr char16_t kRoot[] = u"UserDataRoot:";
constexpr char16_t kTag[] = u"SKMsg";
constexpr char16_t kSideSuffix[] = u".new";

void PutU16(MVBuffer& out, WORD v) {
  out.push_back(static_cast<BYTE>(v >> 8));
  out.push_back(static_cast<BYTE>(v));
}
void PutU32(MVBuffer& out, DWORD v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<BYTE>(v >> shift));
}
// Each byte is widened to DWORD before the shift, since a byte of 0x80 or more shifted left by 24
// does not fit in an int.
DWORD GetU32(const BYTE* p) { return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | DWORD{p[3]}; }
WORD GetU16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

bool Unframe(const MVBuffer& bytes, const BYTE** payload, std::size_t* size) {
  // The size test comes first: it keeps the fixed offsets below inside the buffer and the later
  // subtraction from wrapping.
  if (bytes.size() < kFrameHead || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) return false;
  if (GetU16(bytes.data() + 4) != kVersion) return false;
  DWORD length = GetU32(bytes.data() + 8);
  // The length must match exactly: a 116-byte file has to state 100, so missing and extra bytes
  // both fail.
  if (length != bytes.size() - kFrameHead) return false;
  const BYTE* body = bytes.data() + kFrameHead;
  if (Util::Encode::CRC32(0, body, length) != GetU32(bytes.data() + 12)) return false;
  *payload = body;
  *size = length;
  return true;
}

}  // namespace

HRESULT Read(std::u16string_view name, ComPtr<IMVArray>* out) {
  *out = nullptr;
  std::u16string path = std::u16string(kRoot) + std::u16string(name);
  // A missing file is an empty one: there is nothing to load yet.
  if (!FS::IsFileExist(path.c_str())) return S_FALSE;
  ComPtr<IMVFile> file;
  if (FAILED(FS::CreateFileW(path.c_str(), kFileRead, file.Put())) || !file) {
    SKLOG(3, kTag, u"%s", u"打开消息文件失败");
    return E_FAIL;
  }
  UINT64 length = 0;
  if (FAILED(file->GetLength(&length)) || length == 0) return S_FALSE;
  MVBuffer bytes;
  HRESULT read = file->ReadAll(&bytes);
  file->Close();
  // A failed read is treated like an empty file; only a failed open returns E_FAIL.
  if (FAILED(read) || bytes.empty()) return S_FALSE;
  const BYTE* payload = nullptr;
  std::size_t size = 0;
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  // The payload pointer looks into bytes, so bytes must live until the array is loaded.
  if (!Unframe(bytes, &payload, &size) || FAILED(records->LoadFromBuffer(payload, size))) {
    SKLOG(3, kTag, u"message file %s is not sound; nothing loaded", std::u16string(name).c_str());
    return S_FALSE;
  }
  *out = records;
  return S_OK;
}

HRESULT Write(std::u16string_view name, IMVArray* records, DWORD* written_bytes) {
  *written_bytes = 0;
  // Written beside the file and moved over it once complete: a write that fails
  // half-way leaves the old file as it was.
  std::u16string path = std::u16string(kRoot) + std::u16string(name);
  std::u16string side = path + kSideSuffix;
  ComPtr<IMVFile> file;
  if (FAILED(FS::CreateFileW(side.c_str(), kFileWrite | kFileCreate | kFileTruncate, file.Put())) || !file) {
    SKLOG(3, kTag, u"%s", u"打开消息文件失败");
    return E_FAIL;
  }
  MVBuffer payload;
  records->SaveToBuffer(&payload);
  MVBuffer bytes(kMagic.begin(), kMagic.end());
  PutU16(bytes, kVersion);
  PutU16(bytes, 0);
  PutU32(bytes, static_cast<DWORD>(payload.size()));
  PutU32(bytes, Util::Encode::CRC32(0, payload.data(), payload.size()));
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  DWORD done = 0;
  // A short write is a failure too, and the file must close without error before it may replace
  // the old one.
  bool ok = SUCCEEDED(file->Write(bytes.data(), static_cast<DWORD>(bytes.size()), &done)) && done == bytes.size() &&
            SUCCEEDED(file->Close());
  file.Reset();
  if (!ok || !FS::RenameFile(side.c_str(), path.c_str())) {
    FS::DeleteFileW(side.c_str());
    SKLOG(3, kTag, u"could not write message file %s", path.c_str());
    return E_FAIL;
  }
  *written_bytes = static_cast<DWORD>(bytes.size());
  return S_OK;
}

}  // namespace msgfile
