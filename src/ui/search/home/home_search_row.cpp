// The home list's search row: the box, its drop-down, and the search it starts.

#include "ui/search/api/home_search_row.h"

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/permission_api.h"
#include "discover/api/search_request.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/search_box.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/search/api/smart_items.h"
#include "ui/search/api/smart_list_new_mgr.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribSearchCtrl.xml|HomeSearchRow";
constexpr DWORD kSortValue = 0xFFFFFFFF;  // with the publishing box, above every message
constexpr char16_t kEmptyReport[] = u"9E42E3C4-53E6-49b4-9FE3-F36641985590";
constexpr char16_t kOpenedReport[] = u"646F2098-9FB3-453B-9D8F-A89ABC0FF311";
constexpr SearchEntrance kFromDropDown{u"txt.client_smart.b", 357};

std::u16string Trim(std::u16string_view s) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; };
  std::size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return std::u16string(s.substr(a, b - a));
}

bool AnyKindAllowed() {
  return SKPermission::API::IsEnableFullContextSearch() || SKPermission::API::IsEnableUserSearch() ||
         SKPermission::API::IsEnableTopicSearch() || SKPermission::API::IsEnableTagSearch();
}

// "Search" and the kinds the switches allow, joined by "/".
std::u16string BuildSearchPrompt() {
  std::u16string kinds;
  auto add = [&](bool on, const char16_t* id) {
    if (!on) return;
    if (!kinds.empty()) kinds += u"/";
    kinds += LoadPluginString(id);
  };
  add(SKPermission::API::IsEnableFullContextSearch(), u"Skrib_Search_KindFullText");
  add(SKPermission::API::IsEnableUserSearch(), u"Skrib_Search_KindName");
  add(SKPermission::API::IsEnableUserSearch(), u"Skrib_Search_KindAccount");
  add(SKPermission::API::IsEnableTopicSearch(), u"Skrib_Search_KindTopic");
  add(SKPermission::API::IsEnableTagSearch(), u"Skrib_Search_KindTag");
  return LoadPluginString(u"Skrib_Search_PrexSearch") + u" " + kinds;
}

ESearchType DefaultType() {
  if (SKPermission::API::IsEnableFullContextSearch()) return ESearchType::kBroadcast;
  if (SKPermission::API::IsEnableUserSearch()) return ESearchType::kPeople;
  if (SKPermission::API::IsEnableTopicSearch()) return ESearchType::kTopic;
  if (SKPermission::API::IsEnableTagSearch()) return ESearchType::kTag;
  return ESearchType::kBroadcast;
}

}  // namespace

class CSkribHomeSearchRow final : public CSkribItemCtrlImpl<ISkribItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribHomeSearchRow;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    data->SetKind(kHomeSearchRowKind);
    data->SetSortValue(kSortValue);
    if (FAILED(SetItemData(data.get()))) return E_FAIL;
    InitSearchPanel();
    return S_OK;
  }

  HRESULT Destroy() override {
    ComPtr<IUnknown> hold(Identity());
    events_.DisconnectAll();
    if (drop_) drop_->Destroy();
    drop_.Reset();
    box_.Reset();
    return Base::Destroy();
  }

 private:
  void InitSearchPanel() {
    ComPtr<ILWFrame> container;
    if (!SKPermission::API::IsEnableSearch() || !AnyKindAllowed()) {
      SetHidden(TRUE);
      return;
    }
    if (!lw::FindChildAs(SelfFrame(), u"SearchPanelContainer", &container) ||
        !lw::FindChildAs(SelfFrame(), u"SkribSearchCtrl", &box_)) {
      return;
    }
    container->SetHidden(FALSE);
    box_->SetPromptText(BuildSearchPrompt());
    events_.Connect(box_.get(), kSearchBoxSearch, &CSkribHomeSearchRow::OnSearch);
    auto drop = Util::Core::CreateObject<ISkribSmartListNewMgr>();
    if (drop && SUCCEEDED(drop->OnCreate(nullptr, nullptr)) && SUCCEEDED(drop->Attach(box_.get()))) drop_ = drop;
  }

  // A search asked for in the box, or chosen in its drop-down ("enumSearchType").
  void OnSearch(IMVData* choice) {
    BOOL visible = FALSE;
    IsVisible(&visible);
    if (!visible || !box_) return;
    std::u16string raw;
    box_->GetText(&raw);
    const std::u16string text = Trim(raw);
    if (text.empty()) FireReport(kEmptyReport);
    ComPtr<IMVData> request = MakeSearchRequest(text, DefaultType());
    if (!request) return;
    if (choice) {
      SetSearchEntrance(request.get(), kFromDropDown);
      INT type = 0;
      if (choice->Get(SmartItemKey::kSearchType, &type) && type != 0) request->Set(SearchRequestKey::kType, type);
    } else {
      SetSearchEntrance(request.get(), kEntranceHomeBox);
    }
    SKPage::API::OpenSearchResultPage(request.get());
    FireReport(kOpenedReport);
  }

  ComPtr<ILWSearchBox> box_;
  ComPtr<ISkribSmartListNewMgr> drop_;
  CControlEventSink<CSkribHomeSearchRow> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribHomeSearchRow);
