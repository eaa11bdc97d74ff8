#pragma once
// The plug-in's one door to the server configuration files: each file is read and
// converted once, every caller gets the same record, and listeners of a file hear
// of each new version. UI thread only.
//
//   ComPtr<ISkribCSCConfigureMgr> csc;
//   if (QuerySkribCSCConfigureMgr(csc.Put())) csc->QueryConfig(kCscFileOccupations, record.Put());

#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

/// The files that the plug-in reads.
inline constexpr DWORD kCscFileCommon = 1;
inline constexpr DWORD kCscFileSchools = 2;
inline constexpr DWORD kCscFileOccupations = 3;
inline constexpr DWORD kCscFileTags = 5;
inline constexpr DWORD kCscFileMsgSources = 6;

struct ISkribCSCConfigureMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "B68ABE38-D7D7-426D-861E-4C142DF1AD52"_guid;

  /// The file's record with a reference: the same object for every caller until a
  /// new version comes. E_FAIL (logged each time) when the file cannot be read.
  virtual HRESULT QueryConfig(DWORD id, IMVData** out) = 0;
  /// `listener` hears OnCallback(CALLBACK_RESULT_SUCCEED, id, new record) for every
  /// new version of file `id`, once however often it is added.
  virtual HRESULT AddListener(DWORD id, IMVCallbackKey* listener) = 0;
  /// S_OK also when it was not listed.
  virtual HRESULT RemoveListener(DWORD id, IMVCallbackKey* listener) = 0;

 protected:
  ~ISkribCSCConfigureMgr() = default;
};

/// The manager with a reference; FALSE (and *out untouched) without it.
BOOL QuerySkribCSCConfigureMgr(ISkribCSCConfigureMgr** out);
