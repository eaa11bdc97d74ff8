#pragma once
// Whole-file operations of the host file system (see file_roots.h for paths). Each
// makes the folders that its target needs, and a replaced file is replaced in one step.

#include <string>
#include <vector>

#include "platform/com/types.h"

namespace FS {

/// TRUE for an existing file; FALSE for a folder, a missing file or a refused path.
BOOL IsFileExist(LPCWSTR path);
BOOL IsDirectoryExist(LPCWSTR path);
/// Copies a file; an existing target is replaced unless `fail_if_exists`.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists);
/// Moves a file, replacing an existing target; across devices it copies and deletes.
BOOL RenameFile(LPCWSTR from, LPCWSTR to);
/// FALSE when there was no such file (folders are not deleted here).
BOOL DeleteFileW(LPCWSTR path);
/// Makes a folder and its parents; TRUE when it exists afterwards.
BOOL CreateDirectoryW(LPCWSTR path);

}  // namespace FS

namespace Util::FS {

/// The MD5 of a file's content (16 bytes); FALSE when it cannot be read.
BOOL GetFileHash(LPCWSTR path, std::vector<BYTE>* hash);
/// The same as lower-case hexadecimal text; empty when it cannot be read.
std::u16string GetFileHashHex(LPCWSTR path);

}  // namespace Util::FS
