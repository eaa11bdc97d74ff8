#pragma once
// The shared shape of the two halls: a row of tab buttons over one area in which
// each tab shows a page of its own. Cached tabs keep their page for the hall's
// life; the others get a new page on every visit. The first hall of a class in
// the run waits for the user's place from the network address before it shows
// its location tab. A hall says only what is its own through its Traits:
//
//   struct Traits {
//     static constexpr const char16_t* kLayout;
//     static constexpr TabRow kTabs[];           // in the order of the buttons
//     static constexpr BYTE kFirstTab, kTabWithoutType, kLocationTab;
//     static constexpr bool kReports;
//     static bool PassesManualUpdate(BYTE tab);
//     static void ManualUpdateOf(REFIID page, ILWControl* page, BOOL, BOOL);
//     static void OnCreating();                  // before the layout loads
//     static void FillInit(BYTE tab, IMVData* init, DWORD* channel);
//   };

#include <map>
#include <string>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "discover/api/location.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/tab_button.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/control_bits.h"
#include "social/api/ip_location_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/broadcast_hall_page.h"

namespace hall {

/// One tab of a hall.
struct TabRow {
  BYTE id;
  const char16_t* caption;     // string id
  GUID page;                   // the page's interface id, by which it is made
  const char16_t* begin_mark;  // timing marks around the page's making
  const char16_t* end_mark;
  const char16_t* report;  // sent when the user picks the tab; null: none
  bool cached;
  DWORD needs_bit;  // a server control bit the tab needs; 0: none
};

inline constexpr char16_t kHallLogTag[] = u"Skrib|PageBroadcast";
inline constexpr char16_t kTabBarStyle[] = u"com.mirevo.skrib:tabctrl_BroadCastHall";
inline constexpr char16_t kTabButtonStyle[] = u"com.mirevo.skrib:BroadCastHallTabBtn";
inline constexpr HRESULT kIpAnswered = S_FALSE;

inline constexpr char16_t kPlaceAskedKey[] = u"bSkribHallPlaceAsked|";

/// True for the first hall of its class while the host runs, which asks where the
/// user is. The mark is one of the host's temporary values, so it ends with the host.
template <class Traits>
bool TakeFirstCreation() {
  const std::u16string key = std::u16string(kPlaceAskedKey) + Traits::kLayout;
  if (SKCommon::API::GetTempBool(key.c_str(), FALSE)) return false;
  SKCommon::API::SetTempBool(key.c_str(), TRUE);
  return true;
}

template <class Own, class Traits>
class HallFrame : public lw::CLWControlImpl<ILWControl, CSkribPageIdentityOf<Own>> {
 public:
  using Base = lw::CLWControlImpl<ILWControl, CSkribPageIdentityOf<Own>>;

  HallFrame() { location_->SetHandler(&HallFrame::OnIPLocationResult); }
  ~HallFrame() override {
    events_.DisconnectAll();
    for (auto& [id, page] : pages_) DestroyPage(page.get());
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    Traits::OnCreating();
    if (FAILED(this->LoadLayout(GetXtmlPathPrefix() + Traits::kLayout, parent))) return E_FAIL;
    ILWFrame* self = this->SelfFrame();
    if (!lw::FindChildAs(self, u"PageWholeContainer", &whole_) || !lw::FindChildAs(self, u"BroadCastHallTabs", &bar_) ||
        !lw::FindChildAs(self, u"TabPageContainer", &container_) || !lw::FindChildAs(self, u"LoadingCtrl", &loading_))
      return E_FAIL;
    bar_->SetClass(kTabBarStyle);
    waiting_ = false;
    channel_ = 0;
    ComPtr<IMVData> area(init);
    if (init) {
      const BYTE wanted = init->Value(HallInitKey::kPageType, Traits::kTabWithoutType);
      if (IsTabShown(wanted)) current_ = wanted;
      channel_ = init->Value(HallInitKey::kChannelId);
    }
    if (TakeFirstCreation<Traits>()) LookUpLocation(&area);
    TakeArea(area.get());
    BuildTabBar();
    return S_OK;
  }

  HRESULT GetHallPageType(BYTE* out) override {
    if (!out) return E_INVALIDARG;
    *out = current_;
    return S_OK;
  }
  HRESULT GetCurrentTabPage(ISkribPageCtrl** out) override {
    if (!out) return E_INVALIDARG;
    *out = page_ ? QueryAs<ISkribPageCtrl>(page_.get()).Detach() : nullptr;
    return S_OK;
  }
  HRESULT ManualUpdate(BOOL show_loading, BOOL force) override {
    const TabRow* row = Row(current_);
    if (!page_ || !row || !Traits::PassesManualUpdate(current_)) return S_OK;
    Traits::ManualUpdateOf(row->page, page_.get(), show_loading, force);
    return S_OK;
  }

  HRESULT SelectTab(BYTE tab, DWORD channel) override {
    if (!IsTabShown(tab) || !Row(tab)) return S_FALSE;
    if (channel) channel_ = channel;
    auto it = buttons_.find(tab);
    if (it == buttons_.end() || !it->second) return S_FALSE;
    it->second->Click();
    return S_OK;
  }

  /// The page of a tab while the hall keeps it (cached, or current); tests look at it.
  ComPtr<ILWControl> KeptPage(BYTE id) const {
    auto it = pages_.find(id);
    return it == pages_.end() ? nullptr : it->second;
  }

 protected:
  static const TabRow* Row(BYTE id) {
    for (const TabRow& row : Traits::kTabs)
      if (row.id == id) return &row;
    return nullptr;
  }
  static bool IsTabShown(BYTE id) {
    const TabRow* row = Row(id);
    return !row || !row->needs_bit || Util::Misc::IsServerControlBitOn(row->needs_bit);
  }

  void LookUpLocation(ComPtr<IMVData>* area) {
    auto mgr = Util::Core::GetService<ISkribIPToCountryMgr>();
    const HRESULT hr = mgr ? mgr->RequestIPLocation(location_.get()) : E_FAIL;
    SKLOG(3, kHallLogTag, u"the place of the user's address asked for: %ld", static_cast<LONG>(hr));
    // Asked by another page a moment ago: this hall hears the same answer.
    if (hr == S_OK || hr == E_PENDING) {
      waiting_ = true;
      loading_->SetHidden(FALSE);
    } else if (hr == kIpAnswered) {
      if (ComPtr<IMVData> names = LocationNames(mgr.get())) {
        *area = names;
        waiting_ = false;
      }
    } else if (hr == E_FAIL) {
      waiting_ = false;
    }
  }

  // The known place as a names record; null when all of it is unknown.
  static ComPtr<IMVData> LocationNames(ISkribIPToCountryMgr* mgr) {
    DWORD ids[3] = {};
    if (!mgr || FAILED(mgr->GetIPLocation(&ids[0], &ids[1], &ids[2])) || (!ids[0] && !ids[1] && !ids[2]))
      return nullptr;
    std::u16string names[3];
    MVLocation2::TranslateToName(ids[0], ids[1], ids[2], 0, &names[0], &names[1], &names[2], nullptr);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(AreaKey::kCountry, names[0]);
    record->Set(AreaKey::kProvince, names[1]);
    record->Set(AreaKey::kCity, names[2]);
    record->Set(HallInitKey::kAreaNames, TRUE);
    return record;
  }

  HRESULT OnIPLocationResult(LONG result, IMVData*) {
    ComPtr<IUnknown> hold(this->Identity());
    if (result == CALLBACK_RESULT_SUCCEED) {
      ComPtr<IMVData> names = LocationNames(Util::Core::GetService<ISkribIPToCountryMgr>().get());
      TakeArea(names.get());
    }
    waiting_ = false;
    if (loading_) loading_->SetHidden(TRUE);
    ShowTab(Traits::kLocationTab);
    return S_OK;
  }

  void BuildTabBar() {
    ComPtr<ILWTabButton> pushed;
    for (const TabRow& row : Traits::kTabs) {
      auto button = Util::LW::Create<ILWTabButton>();
      if (!button) continue;
      bar_->AddChild(QueryAs<ILWElement>(button.get()).get());
      button->SetClass(kTabButtonStyle);
      button->SetText(LoadPluginString(row.caption));
      events_.ConnectEx(button.get(), ControlEvent::kTabState, &HallFrame::OnTabButtonPushed);
      if (!IsTabShown(row.id)) QueryAs<ILWFrame>(button.get())->SetHidden(TRUE);
      if (row.id == current_) pushed = button;
      buttons_[row.id] = button;
    }
    bar_->UpdateLayout();
    bar_->Invalidate(FALSE);
    // The first page comes only through the pushed event of this click.
    if (pushed) pushed->Click();
  }

  void OnTabButtonPushed(DWORD, ILWElement* sender, IMVData* record) {
    ComPtr<IUnknown> hold(this->Identity());
    std::u16string caption;
    if (auto button = QueryAs<ILWButton>(sender)) button->GetText(&caption);
    if (record && record->Value(Key<BOOL>{kTabPushedKey}, FALSE)) {
      for (const TabRow& row : Traits::kTabs) {
        if (caption != std::u16string_view(LoadPluginString(row.caption))) continue;
        if (Traits::kReports && report_on_ && row.report) FireReport(row.report);
        if (row.id != Traits::kLocationTab || !waiting_) ShowTab(row.id);
        break;
      }
    }
    report_on_ = true;
  }

  void ShowTab(BYTE id) {
    if (const TabRow* now = Row(current_); now && !now->cached && page_) {
      DestroyPage(page_.get());
      page_.Reset();
      pages_.erase(current_);
    }
    const TabRow* row = Row(id);
    if (row && row->cached) {
      if (auto it = pages_.find(id); it != pages_.end()) {
        SKLOG(3, kHallLogTag, u"页面 %u已经被创建，直接显示出来", static_cast<unsigned>(id));
        if (page_) page_->Show(kShowHide);
        if (it->second) it->second->Show(kShowNormal);
        page_ = it->second;
        current_ = id;
        return;
      }
    }
    if (!row) return;
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    SKLOG(2, row->begin_mark, u"");
    ComPtr<ILWControl> page = Util::Core::CreateObject<ILWControl>(row->page);
    Traits::FillInit(id, init.get(), &channel_);
    SKLOG(2, row->end_mark, u"");
    AttachTabPage(page.get(), init.get());
    current_ = id;
    pages_[id] = page;
  }

  void AttachTabPage(ILWControl* page, IMVData* init) {
    if (page_) page_->Show(kShowHide);
    // A page that cannot be made or created is never shown; the one hidden above stays
    // hidden (and kept, when cached) until its own tab is picked again.
    page_.Reset();
    if (!container_ || !page) return;
    if (FAILED(page->OnCreate(container_.get(), init))) return;
    page->Show(kShowNormal);
    page_ = page;
  }

  static void DestroyPage(ILWControl* page) {
    if (page) page->Destroy();
  }

  ComPtr<ILWFrame> bar_, whole_, container_, loading_;
  ComPtr<ILWControl> page_;
  BYTE current_ = Traits::kFirstTab;
  std::map<BYTE, ComPtr<ILWControl>> pages_;
  std::map<BYTE, ComPtr<ILWTabButton>> buttons_;
  DWORD channel_ = 0;
  bool report_on_ = false;
  bool waiting_ = false;
  CCallbackSinkHolder<ReplySink<HallFrame>> location_{this};
  CControlEventSink<HallFrame> events_{this};
};

/// The current area as code texts, for a location tab's page.
inline void PutCurrentAreaCodes(IMVData* init) {
  ComPtr<IMVData> names;
  if (SUCCEEDED(SKLocation::API::GetCurrentArea(names.Put())) && names)
    SKLocation::API::AreaNamesToCodes(names.get(), init);
}

}  // namespace hall
