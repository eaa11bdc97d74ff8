// The newest messages of a place, one list per country, province and city.

#include <map>
#include <memory>
#include <tuple>

#include "core/api/object_entry.h"
#include "platform/com/dispatch.h"
#include "timeline/api/area_page_logic.h"
#include "timeline/api/id_mgr.h"
#include "timeline/api/paged_page_logic_keys.h"
#include "timeline/paged/position_paged_logic.h"

namespace paged {

namespace {

// The three codes each count on their own: "A" + "BC" and "AB" + "C" are different places.
using Place = std::tuple<std::u16string, std::u16string, std::u16string>;

Place PlaceOf(BSTR country, BSTR province, BSTR city) {
  auto text = [](BSTR s) { return s ? std::u16string(s) : std::u16string(); };
  return {text(country), text(province), text(city)};
}

class CAreaMsgLogic final : public CPositionPagedLogic {
 public:
  explicit CAreaMsgLogic(Place place) : CPositionPagedLogic(u"SKMsg", true), place_(std::move(place)) {}

 private:
  HRESULT RequestIdsAt(DWORD position, IMVCallbackKey* key) override {
    ComPtr<ISkribIdMgr> ids = GetIdMgr();
    if (!ids) return E_FAIL;
    const auto& [country, province, city] = place_;
    return FAILED(ids->UpdateTweetIdForArea(position, country, province, city, key, 0, 0)) ? E_FAIL : S_FALSE;
  }

  ComPtr<IMVData> MakeAnswer(IMVArray* msgs) override {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(PagedKey::kMsgList, ComPtr<IMVArray>(msgs));
    answer->Set(PagedKey::kCountry, std::get<0>(place_));
    answer->Set(PagedKey::kProvince, std::get<1>(place_));
    answer->Set(PagedKey::kCity, std::get<2>(place_));
    return answer;
  }

  const Place place_;
};

}  // namespace

class CMVSkribAreaPageLogicMgr final : public com::Object<ISkribAreaPageLogic, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = kAreaPageLogicClsid;

  HRESULT UpdateMsg(BSTR country, BSTR province, BSTR city, BOOL restart, IMVArray** msgs,
                    IUnknown* callback) override {
    Place place = PlaceOf(country, province, city);
    if (restart) logics_.erase(place);
    std::unique_ptr<CAreaMsgLogic>& logic = logics_[place];
    if (!logic) logic = std::make_unique<CAreaMsgLogic>(place);
    return logic->Start(msgs, callback);
  }

  HRESULT RemoveLogic(BSTR country, BSTR province, BSTR city) override {
    logics_.erase(PlaceOf(country, province, city));
    return S_OK;
  }

 private:
  std::map<Place, std::unique_ptr<CAreaMsgLogic>> logics_;
};

}  // namespace paged

using paged::CMVSkribAreaPageLogicMgr;
SKRIB_OBJECT_ENTRY(CMVSkribAreaPageLogicMgr);
SKRIB_OBJECT_ALIAS(CMVSkribAreaPageLogicMgr, ISkribAreaPageLogic::kIid);
