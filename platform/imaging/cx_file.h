#pragma once
// Where pictures are read from and written to: a file of the host file system or a
// block of memory. A picture reads its source whole, from the start.

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/types.h"
#include "platform/corekit/export.h"

struct IMVFile;

class CxFile {
 public:
  virtual ~CxFile() = default;

  /// Everything from the start to the end; false when it cannot be read.
  virtual bool ReadAll(std::vector<BYTE>* content) = 0;
  /// Appends at the position; false when not all of it was written.
  virtual bool Write(const BYTE* data, std::size_t size) = 0;
};

/// Bytes in memory: reads what it was given, collects what is written.
class COREKIT_EXPORT CxMemFile final : public CxFile {
 public:
  CxMemFile() = default;
  explicit CxMemFile(std::vector<BYTE> content) : content_(std::move(content)) {}

  bool ReadAll(std::vector<BYTE>* content) override;
  bool Write(const BYTE* data, std::size_t size) override;
  const std::vector<BYTE>& content() const { return content_; }

 private:
  std::vector<BYTE> content_;
};

/// A file of the host file system, held open by the caller (FS::CreateFileW).
class COREKIT_EXPORT CxMVFile final : public CxFile {
 public:
  explicit CxMVFile(IMVFile* file);
  ~CxMVFile() override;

  bool ReadAll(std::vector<BYTE>* content) override;
  bool Write(const BYTE* data, std::size_t size) override;

 private:
  ComPtr<IMVFile> file_;
};
