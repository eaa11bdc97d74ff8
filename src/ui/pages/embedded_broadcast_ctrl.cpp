// The row that keeps the home box first in the home list: it loads the box's
// layout, gives the box the page and its panel, and tells whether the user is busy.

#include "core/api/object_entry.h"
#include "platform/corekit/mv_data.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/pages/home_embed_input.h"
#include "ui/publish/api/input_ctrl.h"

namespace {
constexpr char16_t kLayout[] = u"\\Skrib\\Skrib.xml|Home_EmbedBroadcastCtrl";
constexpr DWORD kFirstSortValue = 0xFFFFFFFF;  // above every message time
constexpr char16_t kHomePage[] = u"pHomePageCtrl";
}  // namespace

class CSkribEmbededBroadcastCtrl final
    : public CSkribItemCtrlImpl<ISkribItemCtrl, ISkribEmbededBroadcastCtrl, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribEmbededBroadcastCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!init) return E_INVALIDARG;
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ComPtr<ILWElement> found;
    if (FAILED(SelfFrameOf(Identity())->FindChild(u"EmbedInputCtrl", found.Put())) || !found) return E_FAIL;
    box_ = QueryAs<IHomeEmbedInputCtrl>(found.get());
    if (!box_) return E_FAIL;
    box_->SetParentPanel(QueryAs<ILWPanel>(parent).get());
    ComPtr<ILWControl> page = init->GetObject<ILWControl>(kHomePage);
    if (!page) return E_FAIL;
    box_->SetHomePage(page.get());
    data->SetKind(kEmbedInputItemKind);
    data->SetSortValue(kFirstSortValue);
    return SetItemData(data.get());
  }

  HRESULT Destroy() override {
    box_.Reset();
    return Base::Destroy();
  }

  HRESULT GetInputState(BOOL* out) override {
    if (!out || !box_) return E_FAIL;
    BOOL away = FALSE;
    if (auto box = QueryAs<ISkribInputCtrl>(box_.get())) box->IsOutOfView(&away);
    if (away) {
      *out = FALSE;
      return S_OK;
    }
    return box_->GetInputState(out);
  }

  // The row is as tall as the box wants to be.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    auto box = QueryAs<ISkribInputCtrl>(box_.get());
    return box ? box->GetPreferredSize(width, height, out) : E_FAIL;
  }

 private:
  ComPtr<IHomeEmbedInputCtrl> box_;
};

SKRIB_OBJECT_ENTRY(CSkribEmbededBroadcastCtrl);
