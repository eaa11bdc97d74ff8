#pragma once
// Files of the host file system (see file_roots.h for paths).
//
// A file opened for writing is a private copy next to the original until it is closed
// (or released); then it replaces the original in one step, so that readers and a
// crash see the old content or the new, never a mix. Missing folders are made.

#include <vector>

#include "platform/com/unknown.h"
#include "platform/corekit/export.h"

/// Open modes: one access value, optionally with kFileCreate and kFileTruncate.
/// The usual ones: 0 or 0x20 read; 2 read and write an existing file; 0x1002 read and
/// write, made when missing, content kept; 0x9001 write a new, empty file.
enum MVFileMode : DWORD {
  kFileRead = 0x0000,
  kFileWrite = 0x0001,
  kFileReadWrite = 0x0002,
  kFileReadShared = 0x0020,  // the same as kFileRead
  kFileCreate = 0x1000,      // made when missing
  kFileTruncate = 0x8000,    // starts empty
};

enum MVFileSeek : DWORD { kSeekBegin = 0, kSeekCurrent = 1, kSeekEnd = 2 };

struct IMVFile : IUnknown {
  static constexpr GUID kIid = "6684B4ED-E3F2-4054-B008-423AD87CCAB3"_guid;
  /// Reads up to `size` bytes at the position; `*done` (may be null) gets the count,
  /// 0 at the end (S_FALSE).
  virtual HRESULT Read(void* buffer, DWORD size, DWORD* done) = 0;
  /// E_ACCESSDENIED on a file opened for reading.
  virtual HRESULT Write(const void* buffer, DWORD size, DWORD* done) = 0;
  /// Moves the position; a position before the start fails. `*position` may be null.
  virtual HRESULT Seek(INT64 offset, DWORD origin, UINT64* position) = 0;
  virtual HRESULT GetLength(UINT64* length) = 0;
  /// Cuts or extends (with zeros) the file; the position stays.
  virtual HRESULT SetLength(UINT64 length) = 0;
  /// The whole file, whatever the position; the position moves to the end.
  virtual HRESULT ReadAll(std::vector<BYTE>* content) = 0;
  /// Puts the written content in place of the original. Later calls fail; releasing
  /// the last reference closes too.
  virtual HRESULT Close() = 0;
};

namespace FS {

/// Opens `path` with a mode above. E_INVALIDARG for a path outside the roots or an
/// unknown mode; E_FAIL when the file cannot be opened (missing without kFileCreate,
/// a folder, no right).
COREKIT_EXPORT HRESULT CreateFileW(LPCWSTR path, DWORD mode, IMVFile** file);

}  // namespace FS
