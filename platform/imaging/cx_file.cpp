/*
 * Serves a picture's bytes from memory or from a host file, turning IMVFile's HRESULTs into true
 * or false.
 */
#include "platform/imaging/cx_file.h"

#include <limits>

#include "platform/os/mv_file.h"

bool CxMemFile::ReadAll(std::vector<BYTE>* content) {
  if (!content) return false;
  *content = content_;
  return true;
}

bool CxMemFile::Write(const BYTE* data, std::size_t size) {
  if (size && !data) return false;
  content_.insert(content_.end(), data, data + size);
  return true;
}

CxMVFile::CxMVFile(IMVFile* file) : file_(file) {}

CxMVFile::~CxMVFile() = default;

bool CxMVFile::ReadAll(std::vector<BYTE>* content) { return file_ && content && SUCCEEDED(file_->ReadAll(content)); }

bool CxMVFile::Write(const BYTE* data, std::size_t size) {
  if (!file_ || (size && !data)) return false;
  // Write takes a DWORD count, so larger blocks go in pieces; a short count is a failure, and
  // pieces written before it stay written.
  while (size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
    DWORD done = 0;
    if (FAILED(file_->Write(data, chunk, &done)) || done != chunk) return false;
    data += chunk;
    size -= chunk;
  }
  return true;
}
