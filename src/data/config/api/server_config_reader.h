#pragma once
// Reads one of the host's server configuration files into a record.

#include "platform/corekit/mv_data.h"

/// TRUE with a new record of file `id`'s XML in *out. FALSE with *out untouched
/// without the host's service, the file or its content; FALSE with the record made
/// for it in *out (the caller releases it) when only the XML does not convert.
BOOL ReadCommonServerConfig(DWORD id, IMVData** out);
