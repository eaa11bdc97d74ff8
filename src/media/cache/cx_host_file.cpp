/*
 * Wraps a host file object in stdio-like calls. The constructor tries to open a non-empty path,
 * and Open can be called later; the reads, writes and seeks then share the one handle in file_.
 * While no file is open they fail with 0, FALSE, false or -1.
 */
#include "media/api/cx_host_file.h"

#include <algorithm>
#include <limits>

#include "media/api/image_names.h"
#include "platform/os/mv_file.h"

CxHostFile::CxHostFile(const CMVStringW& path, DWORD mode) {
  if (!path.empty()) Open(path, mode);
}

CxHostFile::~CxHostFile() { Close(); }

BOOL CxHostFile::Open(const CMVStringW& path, DWORD mode) {
  // One file at a time: a second Open is refused until Close, so the open handle is never
  // replaced.
  if (file_) return FALSE;
  path_ = path;
  ComPtr<IMVFile> file;
  if (FAILED(FS::CreateFileW(ToHostPath(path).c_str(), mode, file.Put())) || !file) return FALSE;
  file_ = std::move(file);
  return TRUE;
}

BOOL CxHostFile::Close() {
  if (file_) file_->Close();
  file_ = nullptr;
  path_.clear();
  return TRUE;
}

std::size_t CxHostFile::Read(void* buffer, std::size_t size, std::size_t count) {
  if (!file_ || size == 0 || count == 0 || !buffer) return 0;
  const std::size_t want = size * count;
  // Dividing back catches a product that wrapped; the host call takes a DWORD length, so a larger
  // request is refused, not cut.
  if (want / size != count || want > std::numeric_limits<DWORD>::max()) return 0;
  DWORD done = 0;
  if (FAILED(file_->Read(buffer, static_cast<DWORD>(want), &done))) return 0;
  // Whole items only: with size 4, count 3 and 10 bytes read, the result is 2.
  return std::min<std::size_t>(done, want) / size;
}

std::size_t CxHostFile::Write(const void* buffer, std::size_t size, std::size_t count) {
  if (!file_ || !buffer) return 0;
  const std::size_t want = size * count;
  // A size of 0 skips the division, which would otherwise divide by zero.
  if (size != 0 && want / size != count) return 0;
  if (want > std::numeric_limits<DWORD>::max()) return 0;
  DWORD done = 0;
  if (FAILED(file_->Write(buffer, static_cast<DWORD>(want), &done)) || done != want) return 0;
  return want;
}

BOOL CxHostFile::Seek(INT64 offset, DWORD origin) {
  if (!file_) return FALSE;
  return SUCCEEDED(file_->Seek(offset, origin, nullptr));
}

INT64 CxHostFile::Tell() {
  UINT64 position = 0;
  if (!file_ || FAILED(file_->Seek(0, kSeekCurrent, &position))) return -1;
  return static_cast<INT64>(position);
}

INT64 CxHostFile::Size() {
  UINT64 length = 0;
  if (!file_ || FAILED(file_->GetLength(&length))) return -1;
  return static_cast<INT64>(length);
}

BOOL CxHostFile::PutC(BYTE c) { return Write(&c, 1, 1) == 1; }

int CxHostFile::GetC() {
  BYTE c = 0;
  return Read(&c, 1, 1) == 1 ? c : -1;
}

bool CxHostFile::ReadAll(std::vector<BYTE>* content) { return file_ && content && SUCCEEDED(file_->ReadAll(content)); }

// Empty data succeeds even with no file open, because the size is tested first.
bool CxHostFile::Write(const BYTE* data, std::size_t size) { return size == 0 || Write(data, 1, size) == size; }
