#include "core/api/scene_data.h"

#include <array>

#include "core/api/environment.h"

namespace {

constexpr DWORD kLuerIdBase = 40000;

struct FakeAppId {
  DWORD client;
  DWORD app_id;
};
constexpr std::array<FakeAppId, 3> kFakeAppIds{{
    {50002646, 800600273},
    {50002673, 800600278},
    {50002677, 800600279},
}};

int HandOut(ComPtr<IMVData> record, IMVData** out) {
  if (!out) return 0;
  *out = record.Detach();
  return 1;
}

}  // namespace

namespace Util::Skrib {

int CreateSceneData(IMVData** out, ESKPAGE_TYPE page, SKMsg::ECLIENT_TYPE client) {
  ComPtr<IMVData> scene = Util::Data::CreateMVData();
  if (!scene || !out) return 0;
  scene->Set(SceneKey::kLuerId, static_cast<WORD>(page + kLuerIdBase));
  scene->Set(SceneKey::kPubFrom, static_cast<DWORD>(client));
  scene->Set(SceneKey::kFieldType, kSceneFieldType);
  for (const FakeAppId& f : kFakeAppIds) {
    if (f.client == client) scene->Set(SceneKey::kFakeAppId, f.app_id);
  }
  return HandOut(std::move(scene), out);
}

int CreateReportData(IMVData** out, LPCWSTR page_url, BYTE attr_type, DWORD attr_id, LPCWSTR attr_value) {
  ComPtr<IMVData> report = Util::Data::CreateMVData();
  if (!report || !out) return 0;
  report->Set(ReportKey::kPageUrl, std::u16string(page_url ? page_url : u""));
  report->Set(ReportKey::kAttrType, attr_type);
  report->Set(ReportKey::kAttrId, attr_id);
  report->Set(ReportKey::kAttrValue, std::u16string(attr_value ? attr_value : u""));
  report->Set(ReportKey::kPageTime, static_cast<DWORD>(GetRegulatedTime()));
  return HandOut(std::move(report), out);
}

}  // namespace Util::Skrib
