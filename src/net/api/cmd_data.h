#pragma once
// Request records and callback keys. A request record starts with the common
// header fields (command, sub-command, version, origin and, when given, the
// scene); the caller adds its body fields and sends it through a job.
//
//   ComPtr<IMVData> request;
//   if (!SKNetwork::API::CreateCmdData(kCsCmdMicroblog, 0x1070, request.Put(), nullptr)) return E_FAIL;
//   request->Set(kUin, uin);

#include "core/api/export.h"
#include "net/api/request_keys.h"

namespace SKNetwork::API {

/// A new record with one reference in *out; FALSE, *out untouched, for a null `out`.
/// Header extension 0 and fetch id 0; a given scene travels under "pDataScene".
SKRIB_EXPORT BOOL CreateCmdData(WORD command, WORD sub_command, IMVData** out, IMVData* scene);
/// As CreateCmdData with the fetch id that the server echoes.
SKRIB_EXPORT BOOL CreateCmdDataEx(WORD command, WORD sub_command, BYTE fetch_id, IMVData** out, IMVData* scene);
/// The next callback key: unique for the process's lifetime, never 0. UI thread only.
SKRIB_EXPORT DWORD GetNewCallbackKey();

}  // namespace SKNetwork::API

namespace net::detail {

/// The key after `last`: it skips 0 when the counter wraps.
constexpr DWORD NextCallbackKey(DWORD last) { return last + 1 == 0 ? 1 : last + 1; }

}  // namespace net::detail

namespace Util::SkribCommon {

/// The older header form: reserve bytes (2 with a scene, 7 without) and the scene
/// only when it is of the kind that the header carries.
SKRIB_EXPORT BOOL CreateCmdData(WORD command, WORD sub_command, IMVData** out, IMVData* scene);

}  // namespace Util::SkribCommon

/// The header form of the message and id managers, with their query-id status.
BOOL CreateCmdDataEx(WORD command, WORD sub_command, IMVData** out, BYTE query_id_status, IMVData* scene);
