#include "net/api/cmd_data.h"

#include "core/api/scene_data.h"
#include "core/api/singleton.h"
#include "net/api/cmd_data_hook.h"
#include "platform/corekit/mv_buffer.h"

namespace {

constexpr std::size_t kHeadExtBytes = 4;
constexpr std::size_t kReserveBytesWithScene = 2;
constexpr std::size_t kReserveBytesWithoutScene = 7;

/// The fields that every form starts with.
ComPtr<IMVData> NewHeader(WORD command, WORD sub_command) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return nullptr;
  record->Set(kCsCmdNo, command);
  record->Set(CmdKey::kSubCmd, sub_command);
  record->Set(CmdKey::kSubCmdVer, kSubCmdVersion);
  record->Set(CmdKey::kFrom, kFromClient);
  return record;
}

/// The newer forms: header extension, and the scene whenever one is given.
void AddExtension(IMVData* record, IMVData* scene) {
  record->Set(CmdKey::kHeadExtBuf, Util::Data::CreateMVBuffer(kHeadExtBytes));
  record->Set(CmdKey::kExtFlag, scene ? kExtFlagScene : BYTE{0});
  if (scene) record->Set(CmdKey::kDataScene, ComPtr<IMVData>(scene));
}

/// Shows the finished record to the request hook, when there is one, and hands it out.
BOOL HandOut(ComPtr<IMVData> record, IMVData** out) {
  ComPtr<ICmdDataHook> hook;
  if (SKCommon::API::GetSingletonObj(ICmdDataHook::kIid, ICmdDataHook::kIid, hook.PutVoid()) && hook) {
    hook->OnCmdData(record.get());
  }
  *out = record.Detach();
  return TRUE;
}

}  // namespace

namespace SKNetwork::API {

BOOL CreateCmdDataEx(WORD command, WORD sub_command, BYTE fetch_id, IMVData** out, IMVData* scene) {
  if (!out) return FALSE;
  ComPtr<IMVData> record = NewHeader(command, sub_command);
  if (!record) return FALSE;
  record->Set(CmdKey::kHeadExt, BYTE{0});
  record->Set(CmdKey::kFetchId, fetch_id);
  AddExtension(record.get(), scene);
  return HandOut(std::move(record), out);
}

BOOL CreateCmdData(WORD command, WORD sub_command, IMVData** out, IMVData* scene) {
  return CreateCmdDataEx(command, sub_command, 0, out, scene);
}

DWORD GetNewCallbackKey() {
  static DWORD last = 0;
  last = net::detail::NextCallbackKey(last);
  return last;
}

}  // namespace SKNetwork::API

namespace Util::SkribCommon {

BOOL CreateCmdData(WORD command, WORD sub_command, IMVData** out, IMVData* scene) {
  if (!out) return FALSE;
  ComPtr<IMVData> record = NewHeader(command, sub_command);
  if (!record) return FALSE;
  if (!scene) {
    record->Set(CmdKey::kReserve, Util::Data::CreateMVBuffer(kReserveBytesWithoutScene));
    return HandOut(std::move(record), out);
  }
  // The header carries only scenes of its own kind; other scenes stay behind.
  const bool carried = scene->Value(SceneKey::kFieldType) == kSceneFieldType;
  record->Set(CmdKey::kReserve, Util::Data::CreateMVBuffer(kReserveBytesWithScene));
  record->Set(CmdKey::kHeadExtBuf, Util::Data::CreateMVBuffer(kHeadExtBytes));
  record->Set(CmdKey::kExtFlag, carried ? kExtFlagScene : BYTE{0});
  if (carried) record->Set(CmdKey::kDataScene, ComPtr<IMVData>(scene));
  return HandOut(std::move(record), out);
}

}  // namespace Util::SkribCommon

BOOL CreateCmdDataEx(WORD command, WORD sub_command, IMVData** out, BYTE query_id_status, IMVData* scene) {
  if (!out) return FALSE;
  ComPtr<IMVData> record = NewHeader(command, sub_command);
  if (!record) return FALSE;
  record->Set(CmdKey::kServerReserve, BYTE{0});
  record->Set(CmdKey::kQueryIdStatus, query_id_status);
  AddExtension(record.get(), scene);
  return HandOut(std::move(record), out);
}
