// The area picker's three lists follow each other: a country brings its
// provinces (China's only), a province its cities, unless it is a city itself.

#include "ui/hall/api/geography_select_wnd.h"

#include "core/api/environment.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "discover/api/location.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/combo_box.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\GeographyCtrl.xml|GeographySelectWnd";
constexpr char16_t kPlaceholderString[] = u"Skrib_GeographySelectWnd_Initial";
constexpr char16_t kChinaString[] = u"Skrib_GeographyChina";
constexpr DWORD kNone = kComboNoSelection;

// One pass over the table yields the item string, whether the list is worth enabling, and the
// position to select.
struct Filled {
  std::u16string items;  // each followed by ";"
  bool any = false;      // a non-empty name came
  DWORD match = kNone;   // the position of the wanted name
};

enum class Level { kCountry, kProvince, kCity };

// The places of a level below (country, province) from the table, after an
// optional first item. A level whose parent is not named holds nothing.
Filled ListPlaces(Level level, std::u16string_view country, std::u16string_view province, std::u16string_view first,
                  std::u16string_view wanted) {
  Filled f;
  // Counts places in the list, not in the table. With a first item given, table entry 0 stands at
  // position 1, so a match on the table's second name gives 2.
  DWORD position = 0;
  if (!first.empty()) {
    f.items.append(first).push_back(u';');
    ++position;
  }
  // With an empty country the call below would be the same as the one for countries, and with an
  // empty province the same as the one for provinces. Returning here keeps the wrong level out of
  // the list; only the first item, if given, is in it.
  if ((level != Level::kCountry && country.empty()) || (level == Level::kCity && province.empty())) return f;
  std::u16string name;
  for (DWORD i = 0; MVLocation2::GetItem(i, country, province, {}, &name, nullptr); ++i, ++position) {
    // An empty name does not make the list worth enabling, but it is still appended and counted,
    // so later positions stay right.
    if (!name.empty()) f.any = true;
    if (f.match == kNone && !wanted.empty() && name == wanted) f.match = position;
    f.items.append(name).push_back(u';');
  }
  return f;
}

}  // namespace

class CGeographySelectWnd final
    : public lw::Wrapper<IGeographySelectWnd, ILWWindow, lw::FwdFrameListener, lw::FwdListenerHost, lw::FwdEventHandler,
                         lw::FwdControlEvents, lw::FwdWindowSideA, lw::FwdWindowSideB, lw::FwdDropTarget> {
 public:
  static constexpr CLSID kClsid = CLSID_GeographySelectWnd;

  CGeographySelectWnd() : Wrapper(lw::kInnerFromLayout) {}
  ~CGeographySelectWnd() override { events_.DisconnectAll(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    lw::FindChildAs(self, u"Field_Country", &country_);
    lw::FindChildAs(self, u"Field_Province", &province_);
    lw::FindChildAs(self, u"Field_City", &city_);
    lw::FindChildAs(self, u"CloseButton", &close_);
    lw::FindChildAs(self, u"ConfirmButton", &confirm_);
    // Loaded before SetInitialArea, which puts it into the lists as their first item.
    placeholder_ = LoadPluginString(kPlaceholderString);
    // Filled before the handlers are connected. Without an initial area the lists are not filled
    // here.
    if (init) SetInitialArea(init);
    confirmed_ = false;
    events_.Connect(country_.get(), ControlEvent::kComboSelect, &CGeographySelectWnd::OnCountryChanged);
    events_.Connect(province_.get(), ControlEvent::kComboSelect, &CGeographySelectWnd::OnProvinceChanged);
    events_.Connect(close_.get(), ControlEvent::kClick, &CGeographySelectWnd::OnCloseClick);
    events_.Connect(confirm_.get(), ControlEvent::kClick, &CGeographySelectWnd::OnConfirm);
    // The picker is kept and opened again, so hiding it is its closing.
    events_.Connect(Identity(), ControlEvent::kWindowHidden, &CGeographySelectWnd::OnClosed);
    // Both events lead to OnClosed. It clears confirmed_ on its first run, so a choice is told
    // once even if both arrive.
    events_.Connect(Identity(), ControlEvent::kCloseQuery, &CGeographySelectWnd::OnClosed);
    return S_OK;
  }

  // Fills all three lists from the names in the record and then selects in them. It can be called
  // again for a picker that is opened another time; a null record is refused and changes nothing.
  HRESULT SetInitialArea(IMVData* area) override {
    if (!area) return E_INVALIDARG;
    // The fill selects as it goes; the lists do not follow each other meanwhile.
    filling_ = true;
    country_name_ = area->Value(AreaKey::kCountry);
    province_name_ = area->Value(AreaKey::kProvince);
    city_name_ = area->Value(AreaKey::kCity);
    // The country list has no placeholder, so its positions are those of the table; in the other
    // two the placeholder takes position 0.
    const Filled countries = ListPlaces(Level::kCountry, {}, {}, {}, country_name_);
    Fill(country_.get(), countries.items, true);
    const Filled provinces = ListPlaces(Level::kProvince, country_name_, {}, placeholder_, province_name_);
    Fill(province_.get(), provinces.items, provinces.any);
    Filled cities;
    // Such a province is a city itself: the city list gets the placeholder alone and is disabled.
    if (exclude_city_rule_ && SKLocation::API::IsExcludedCity(province_name_)) {
      cities.items = placeholder_ + u";";
      Fill(city_.get(), cities.items, false);
    } else {
      cities = ListPlaces(Level::kCity, country_name_, province_name_, placeholder_, city_name_);
      Fill(city_.get(), cities.items, cities.any);
    }
    // Selecting comes after all the fills, because Fill clears a list. A country that is not in
    // the table is still shown by its name, while an unmatched province or city shows the
    // placeholder.
    Select(country_.get(), countries.match, country_name_);
    Select(province_.get(), provinces.match, placeholder_);
    Select(city_.get(), cities.match, placeholder_);
    filling_ = false;
    return S_OK;
  }

  // Only sets the flag. The lists change at the next fill, so it has to be set before
  // SetInitialArea to count there.
  HRESULT SetExcludeCityRule(BOOL on) override {
    exclude_city_rule_ = on != FALSE;
    return S_OK;
  }

  // The owner is used only when the native window is first created; later calls just move the
  // window and show it.
  HRESULT ShowAt(LONG x, LONG y) override {
    if (!inner()) return E_FAIL;
    SIZE size{};
    inner()->GetSize(&size);
    UINT_PTR native = 0;
    inner()->GetHWND(&native);
    const RECT place{x, y, x + size.cx, y + size.cy};
    if (native) {
      inner()->MoveWindow(place);
    } else if (FAILED(inner()->Create(owner_.get(), place, 0))) {
      return E_FAIL;
    }
    if (auto popup = QueryAs<ILWPopupWindow>(inner())) popup->SetAutoHide(FALSE);
    return inner()->ShowWindow(kShowNormal);
  }

  // Has to be called before the first ShowAt, since the owner has no effect on a window that
  // already exists. A null frame leaves the window without one.
  void SetOwner(ILWFrame* owner) {
    if (owner) owner->GetOwnerWindow(owner_.Put());
  }

 private:
  // Leaves nothing chosen by itself; callers follow it with a selection or a text.
  static void Fill(ILWComboBox* list, const std::u16string& items, bool enabled) {
    if (!list) return;
    list->Clear();
    list->SetItems(items);
    QueryAs<ILWFrame>(list)->Enable(enabled ? TRUE : FALSE);
  }
  static void Select(ILWComboBox* list, DWORD position, const std::u16string& otherwise) {
    if (!list) return;
    if (position != kNone) {
      list->SelectItem(position);
    } else {
      list->SetText(otherwise);
    }
  }
  static std::u16string TextOf(ILWComboBox* list) {
    std::u16string text;
    if (list) list->GetText(&text);
    return text;
  }
  // A list that is absent, or whose state cannot be read, counts as disabled.
  static bool IsEnabled(ILWComboBox* list) {
    BOOL on = FALSE;
    return list && SUCCEEDED(QueryAs<ILWFrame>(list)->IsEnabled(&on)) && on;
  }

  // Starts with the placeholder alone and replaces it by the table's provinces only for China,
  // recognised by its name in the plugin's strings.
  void OnCountryChanged(IMVData*) {
    if (filling_) return;
    const std::u16string country = TextOf(country_.get());
    Filled provinces;
    provinces.items = placeholder_ + u";";
    if (country == std::u16string_view(LoadPluginString(kChinaString)))
      provinces = ListPlaces(Level::kProvince, country, {}, placeholder_, {});
    Fill(province_.get(), provinces.items, provinces.any);
    if (provinces.any) {
      // Selecting the placeholder raises the select event, and OnProvinceChanged then refills the
      // cities. The other branch only sets a text, so it calls that method itself.
      if (province_) province_->SelectItem(0);
    } else {
      if (province_) province_->SetText(placeholder_);
      OnProvinceChanged(nullptr);
    }
  }

  void OnProvinceChanged(IMVData*) {
    if (filling_) return;
    const std::u16string country = TextOf(country_.get());
    // A disabled list still shows the placeholder text, so its text is not read and the province
    // counts as empty.
    const std::u16string province = IsEnabled(province_.get()) ? TextOf(province_.get()) : std::u16string();
    if (exclude_city_rule_ && SKLocation::API::IsExcludedCity(province)) {
      Fill(city_.get(), placeholder_ + u";", false);
      if (city_) city_->SetText(placeholder_);
      return;
    }
    // The placeholder names no province, so it has no cities.
    const Filled cities =
        ListPlaces(Level::kCity, country, province == placeholder_ ? std::u16string() : province, placeholder_, {});
    // An empty province brings back only the placeholder with any unset, which disables the list.
    Fill(city_.get(), cities.items, cities.any);
    if (!city_) return;
    if (cities.any) {
      city_->SelectItem(0);
    } else {
      city_->SetText(placeholder_);
    }
  }

  void OnCloseClick(IMVData*) {
    confirmed_ = false;
    if (inner()) inner()->ShowWindow(kShowHide);
  }

  void OnConfirm(IMVData*) {
    if (IsSelfOffline()) return;
    // Set before the window is hidden, because the hiding is what brings OnClosed, where the flag
    // is read.
    confirmed_ = true;
    if (inner()) inner()->ShowWindow(kShowHide);
  }

  // Tells the listeners the chosen area, but only after OnConfirm. The flag is cleared before the
  // event is raised, so a listener that closes or reopens the picker does not cause a second
  // report.
  void OnClosed(IMVData*) {
    if (!confirmed_) return;
    confirmed_ = false;
    ComPtr<IUnknown> hold(Identity());
    ComPtr<IMVData> area = Util::Data::CreateMVData();
    // The placeholder stands for no choice and becomes an empty name: a province picked with the
    // city left alone gives country, province and an empty city. The country list has no
    // placeholder, so its text is taken as it is.
    auto level = [this](ILWComboBox* list) {
      std::u16string text = TextOf(list);
      return text == placeholder_ ? std::u16string() : text;
    };
    area->Set(AreaKey::kCountry, TextOf(country_.get()));
    area->Set(AreaKey::kProvince, level(province_.get()));
    area->Set(AreaKey::kCity, level(city_.get()));
    RaiseEvent(kGeographyAreaChosen, area.get());
  }

  ComPtr<ILWComboBox> country_, province_, city_;
  ComPtr<ILWButton> close_, confirm_;
  CControlEventSink<CGeographySelectWnd> events_{this};
  std::u16string country_name_, province_name_, city_name_;
  std::u16string placeholder_;
  bool confirmed_ = false;
  bool exclude_city_rule_ = true;
  // True only inside SetInitialArea; both change handlers return at once while it is set.
  bool filling_ = false;
  ComPtr<ILWWindow> owner_;
};

SKRIB_OBJECT_ENTRY(CGeographySelectWnd);

// Returns null when the layout cannot be loaded. The area may be null, and the window is not shown
// until ShowAt is called.
ComPtr<IGeographySelectWnd> CreateGeographySelectWnd(ILWFrame* owner, IMVData* area) {
  ComPtr<CGeographySelectWnd> wnd = com::Make<CGeographySelectWnd>();
  wnd->SetOwner(owner);
  if (FAILED(wnd->OnCreate(nullptr, area))) return nullptr;
  return ComPtr<IGeographySelectWnd>(wnd.get());
}
