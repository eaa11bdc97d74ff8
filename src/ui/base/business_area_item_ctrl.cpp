/*
 * Hosts one business area as an item with its own kind and sort value, and keeps the item's
 * visibility and life in step with it. SetBusinessArea passes the record down; the area answers
 * with its shown event, which unhides the item, or later with its hidden event, which closes the
 * item for good.
 */
#include "ui/base/api/business_area_item_ctrl.h"

#include "core/api/object_entry.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "ui/base/api/business_area_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Controls.xml|BusinessAreaItemCtrl";
constexpr char16_t kChild[] = u"BusinessAreaItem";

}  // namespace

class CBusinessAreaItemCtrl final : public CSkribItemCtrlImpl<ISkribBusinessAreaItemCtrl, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = CLSID_BusinessAreaItemCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    // Item data is created before the layout is loaded, so a failure here leaves no child elements
    // behind. It is handed over last, once kind and sort value are set.
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrameOf(Identity()), kChild, &area_)) return E_FAIL;
    events_.Connect(area_.get(), kBusinessAreaHiddenEvent, &CBusinessAreaItemCtrl::OnAreaClosed);
    events_.Connect(area_.get(), kBusinessAreaShownEvent, &CBusinessAreaItemCtrl::OnAreaShown);
    data->SetKind(kBusinessAreaItemKind);
    data->SetSortValue(kBusinessAreaSortKey);
    return SetItemData(data.get());
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    area_.Reset();
    return Base::Destroy();
  }

  // The type goes in before the elements, since showing the area logs its type. After the area has
  // been closed or destroyed this returns E_FAIL.
  HRESULT SetBusinessArea(WORD type, IMVData* record) override {
    if (!area_) return E_FAIL;
    area_->SetDataType(type);  // a type out of range keeps the line's own
    return area_->ShowElements(record);
  }

  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    auto measure = QueryAs<ILWCalcSize>(area_.get());
    if (!measure) {
      // Zeroed so that a caller that ignores the failure does not lay the item out with a stale
      // size.
      if (out) *out = SIZE{0, 0};
      return E_FAIL;
    }
    return measure->CalcSize(width, height, out);
  }

 private:
  void OnAreaClosed(IMVData*) {
    // Holds a reference to the item itself until the handler ends, because Close may release the
    // others. Events are disconnected before the area is released, so it cannot call back into a
    // closing item.
    ComPtr<IUnknown> hold(Identity());
    events_.DisconnectAll();
    area_.Reset();
    Close();
  }
  void OnAreaShown(IMVData* record) {
    if (!record) return;
    // A record without the flag counts as not shown and hides the item; a null record changes
    // nothing.
    SetHidden(record->Value(kBusinessAreaShown, FALSE) ? FALSE : TRUE);
  }

  ComPtr<ISkribBusinessAreaCtrl> area_;
  CControlEventSink<CBusinessAreaItemCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CBusinessAreaItemCtrl);
SKRIB_LW_CLASS(CBusinessAreaItemCtrl, u"SkribBusinessAreaItemCtrl");
