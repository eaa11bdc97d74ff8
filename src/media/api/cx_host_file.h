#pragma once
// A picture file of the host file system for the picture classes: reads and writes
// in items as C files do. A plain path is opened under "OSRoot:".

#include "core/api/export.h"
#include "platform/com/com_ptr.h"
#include "platform/corekit/mv_string.h"
#include "platform/imaging/cx_file.h"

struct IMVFile;

class SKRIB_EXPORT CxHostFile final : public CxFile {
 public:
  /// Open modes that the picture code uses.
  static constexpr DWORD kRead = 0x20;
  static constexpr DWORD kWrite = 0x1002;

  CxHostFile() = default;
  /// Opens at once when `path` is not empty.
  CxHostFile(const CMVStringW& path, DWORD mode);
  ~CxHostFile() override;
  CxHostFile(const CxHostFile&) = delete;
  CxHostFile& operator=(const CxHostFile&) = delete;

  /// FALSE when a file is open already or the path cannot be opened.
  BOOL Open(const CMVStringW& path, DWORD mode);
  BOOL IsOpen() const { return file_ != nullptr; }
  BOOL Close();
  /// Whole items read; 0 when closed, for an empty request or on a read failure.
  std::size_t Read(void* buffer, std::size_t size, std::size_t count);
  /// Bytes written (size * count) on success, else 0.
  std::size_t Write(const void* buffer, std::size_t size, std::size_t count);
  BOOL Seek(INT64 offset, DWORD origin);
  INT64 Tell();
  /// -1 when closed.
  INT64 Size();
  BOOL Flush() { return FALSE; }
  BOOL Eof() { return FALSE; }
  long Error() { return 0; }
  BOOL PutC(BYTE c);
  /// The next byte, or -1 at the end.
  int GetC();

  // CxFile
  bool ReadAll(std::vector<BYTE>* content) override;
  bool Write(const BYTE* data, std::size_t size) override;

 private:
  ComPtr<IMVFile> file_;
  CMVStringW path_;
};
