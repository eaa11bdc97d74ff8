// The home list's search row: the box, its drop-down, and the search it starts.

#include "ui/search/api/home_search_row.h"

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/search_box.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/search/api/box_search.h"
#include "ui/search/api/smart_list_new_mgr.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribSearchCtrl.xml|HomeSearchRow";
constexpr DWORD kSortValue = 0xFFFFFFFF;  // with the publishing box, above every message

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
    if (!IsBoxSearchOffered()) {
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
    SubmitBoxSearch(box_.get(), choice, BoxSearchReports::kSent);
  }

  ComPtr<ILWSearchBox> box_;
  ComPtr<ISkribSmartListNewMgr> drop_;
  CControlEventSink<CSkribHomeSearchRow> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribHomeSearchRow);
