#pragma once
// The host's list of the folders that plug-ins keep the user's files in. The host
// asks a plug-in service for its callback and runs it; the callback registers.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IHostFolderRegistry : IUnknown {
  static constexpr GUID kIid = "1F5E5EC6-F0F9-47CF-87E2-07679BA08395"_guid;

  /// Lists the plain folder `path`; `flags` and `reserved` are 0.
  virtual HRESULT RegisterFolder(BSTR path, DWORD flags, DWORD reserved) = 0;
  /// TRUE when `path` was registered.
  virtual BOOL IsRegistered(BSTR path) = 0;

 protected:
  ~IHostFolderRegistry() = default;
};

/// What a plug-in hands the host to run when the host is ready for its folder.
struct IHostFolderCallback : IUnknown {
  static constexpr GUID kIid = "6F7D7672-933A-4FFC-94D5-57C761F6695F"_guid;

  virtual HRESULT Run() = 0;

 protected:
  ~IHostFolderCallback() = default;
};
