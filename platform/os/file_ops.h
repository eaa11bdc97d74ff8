#pragma once
// Whole-file operations of the host file system (see file_roots.h for paths). Each
// makes the folders that its target needs, and a replaced file is replaced in one step.

#include <string>
#include <vector>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace FS {

/// TRUE for an existing file; FALSE for a folder, a missing file or a refused path.
COREKIT_EXPORT BOOL IsFileExist(LPCWSTR path);
COREKIT_EXPORT BOOL IsDirectoryExist(LPCWSTR path);
/// Copies a file; an existing target is replaced unless `fail_if_exists`.
COREKIT_EXPORT BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists);
/// Moves a file, replacing an existing target; across devices it copies and deletes.
COREKIT_EXPORT BOOL RenameFile(LPCWSTR from, LPCWSTR to);
/// FALSE when there was no such file (folders are not deleted here).
COREKIT_EXPORT BOOL DeleteFileW(LPCWSTR path);
/// Makes a folder and its parents; TRUE when it exists afterwards.
COREKIT_EXPORT BOOL CreateDirectoryW(LPCWSTR path);

}  // namespace FS

namespace Util::FS {

/// The MD5 of a file's content (16 bytes); FALSE when it cannot be read.
COREKIT_EXPORT BOOL GetFileHash(LPCWSTR path, std::vector<BYTE>* hash);
/// The same as lower-case hexadecimal text; empty when it cannot be read.
COREKIT_EXPORT std::u16string GetFileHashHex(LPCWSTR path);

}  // namespace Util::FS
