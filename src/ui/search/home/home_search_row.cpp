// The home list's search row: the box, its drop-down, and the search it starts.

#include "ui/search/api/home_search_row.h"

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "platform/lw/api/search_box.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/search/api/box_search.h"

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
    search_.Detach();
    return Base::Destroy();
  }

 private:
  void InitSearchPanel() {
    if (!search_.Attach(SelfFrame())) {
      SetHidden(TRUE);
      return;
    }
    // Out of the list's Tab walk: Tab in the publishing box below keeps the focus there.
    ComPtr<ILWControl> edit;
    if (lw::FindChildAs(SelfFrame(), kSearchBoxEditName, &edit)) edit->SetTabStop(FALSE);
  }

  CPageSearchBox search_;
};

SKRIB_OBJECT_ENTRY(CSkribHomeSearchRow);
