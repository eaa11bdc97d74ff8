// The found-user list of the find-user page's tabs: search-people rows.

#include "core/api/object_entry.h"
#include "ui/base/api/lw_class.h"
#include "ui/hall/people/user_list_base.h"
#include "ui/search/api/search_people_item.h"

namespace {

// The traits that CUserListBase asks for: the row's interface, the layout to load and how a row
// takes its user.
struct FoundUserRows {
  using Item = ISearchPeopleItemCtrl;
  static constexpr const char16_t* kLayout = u"Skrib\\FindPage.xml|UserListCtrl";
  static HRESULT Fill(Item* item, IMVData* record) { return item->SetItemData(record); }
};

}  // namespace

class CUserListCtrl final : public people::CUserListBase<CUserListCtrl, ISkribUserListCtrl, FoundUserRows> {
 public:
  static constexpr CLSID kClsid = "6E0C1B7E-2A4F-4F0E-8C77-4D52B0A6E913"_guid;

  // A null array shows the refusal text, while an empty one leaves rows, loading control and text
  // all hidden.
  HRESULT SetData(IMVArray* users) override {
    if (!users) {
      ShowFailInfo(static_cast<int>(UserListFail::kRefused));
      return E_FAIL;
    }
    ComPtr<ISkribHeadCtrlUpdateMgr> heads = Util::Core::GetService<ISkribHeadCtrlUpdateMgr>();
    if (heads) heads->SetBatchMode(TRUE);
    if (panel_) panel_->BeginUpdate();
    CreateItems();
    // FillItems unhides only the rows it fills, so all must be hidden first. With 4 usable users
    // after a longer list, rows 0 to 3 show and the old rest stays out of sight.
    HideAll();
    FillItems(users, [](Item*, IMVData*) {});
    Relayout();
    if (panel_) panel_->EndUpdate();
    if (heads) heads->SetBatchMode(FALSE);
    return S_OK;
  }
};

SKRIB_OBJECT_ENTRY(CUserListCtrl);
SKRIB_OBJECT_ALIAS(CUserListCtrl, ISkribUserListCtrl::kIid);
SKRIB_LW_CLASS(CUserListCtrl, u"SkribUserListCtrl");
