#pragma once
// The server configuration files that the host keeps for its servers: UTF-8 XML
// documents by category and 32-bit id. Replacing one tells the listeners of
// IMVServerConfigEvt. Host service; UI thread only.

#include "platform/corekit/mv_data.h"

/// The category of the common server configuration files.
inline constexpr DWORD kServerConfigCommon = 8;
/// OnConfigUpdate's flag for a file that was replaced by a new version.
inline constexpr DWORD kServerConfigReplaced = 1;
/// The document's bytes in a content record.
inline constexpr Key<MVBuffer> kServerConfigContent{u"CommonServerConfig_bufContent"};

struct IHostServerConfigService : IUnknown {
  static constexpr GUID kIid = "B5D6269F-9025-4EE3-99A9-33DA9F4EC005"_guid;

  /// A new record holding the file's bytes under kServerConfigContent.
  /// E_FAIL with *out untouched when the host has no such file.
  virtual HRESULT GetContent(DWORD category, DWORD id, IMVData** out) = 0;
  /// Stores a new version (any bytes: readers judge them) and then tells the
  /// listeners (category, id, kServerConfigReplaced). The host's own side.
  virtual HRESULT ReplaceContent(DWORD category, DWORD id, const BYTE* data, DWORD size) = 0;

 protected:
  ~IHostServerConfigService() = default;
};
