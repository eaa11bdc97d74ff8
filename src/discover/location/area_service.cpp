// The host's way in for an area picked outside the plug-in: names in, code texts out.

#include <cwctype>

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "core/text/api/string_helpers.h"
#include "discover/api/geography_area_service.h"
#include "discover/api/location.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/dispatch.h"

namespace {

constexpr char16_t kChinaString[] = u"Skrib_GeographyChina";
constexpr char16_t kCityWord[] = u"Skrib_Geography_City";
constexpr char16_t kProvinceWord[] = u"Skrib_Geography_Province";

template <class Owner>
class AreaSelectSink final : public com::Object<IGeographyAreaSelectEvt>, public detail::OwnerLink<Owner> {
 public:
  explicit AreaSelectSink(Owner* owner) : detail::OwnerLink<Owner>(owner) {}
  HRESULT OnAreaSelected(IMVData* area) override { return this->Forward(&Owner::OnAreaSelected, area); }
  HRESULT OnAreaEvent2() override { return S_OK; }
  HRESULT OnAreaEvent3() override { return S_OK; }
};

char16_t Folded(char16_t c) { return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c))); }

// A name handed over with its level word at the end ("...省") is looked up without it.
void DropLevelWord(std::u16string* name, const char16_t* word_id) {
  const CMVStringW word = LoadPluginString(word_id);
  if (name->empty() || word.empty()) return;
  if (Folded(name->back()) == Folded(std::u16string_view(word).front())) name->pop_back();
}

}  // namespace

class CMVSkribGeographyAreaService final
    : public com::Object<IGeographyAreaService, com::Dispatch<ISkribExtensionProvider>, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = CLSID_MVSkribGeographyAreaService;

  HRESULT GetSelectedArea(IMVData* out) override {
    if (!out) return E_INVALIDARG;
    out->Set(AreaKey::kCountry, country_);
    out->Set(AreaKey::kProvince, province_);
    out->Set(AreaKey::kCity, city_);
    return S_OK;
  }

  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override { return S_OK; }
  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (point == IGeographyAreaSelectEvt::kIid && out && sink_.get()) {
      sink_->AddRef();
      *out = static_cast<IGeographyAreaSelectEvt*>(sink_.get());
    }
    return S_OK;
  }

  HRESULT OnAreaSelected(IMVData* area) {
    if (!area) return E_INVALIDARG;
    std::u16string province = area->Value(AreaKey::kProvince), city = area->Value(AreaKey::kCity);
    DropLevelWord(&city, kCityWord);
    DropLevelWord(&province, kProvinceWord);
    const std::u16string china = LoadPluginString(kChinaString);
    DWORD ids[3] = {};
    MVLocation2::TranlateToId(china, province, city, {}, &ids[0], &ids[1], &ids[2], nullptr);
    country_ = FormatPackedChars(ids[0]);
    province_ = province.empty() ? std::u16string() : FormatPackedChars(ids[1]);
    city_ = city.empty() ? std::u16string() : FormatPackedChars(ids[2]);
    return S_OK;
  }

 private:
  CCallbackSinkHolder<AreaSelectSink<CMVSkribGeographyAreaService>> sink_{this};
  std::u16string country_, province_, city_;
};

SKRIB_OBJECT_ENTRY(CMVSkribGeographyAreaService);
