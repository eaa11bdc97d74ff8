/*
 * Puts a check box row into a message list, so that the list can be filtered by it. OnCreate loads
 * a container, builds a drop-down box inside its panel and takes the check box from the box's
 * content; caption and first state come from the init data. A change of the check box is passed on
 * to the row's listeners by OnCheckBtnEvent, and the row is measured by its panel.
 */
#include "ui/base/api/page_msg_filter_ctrl.h"

#include <string>

#include "core/api/object_entry.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "ui/base/api/drop_down_box.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kContainerLayout[] = u"\\Skrib\\DropDownBox.xml|PageMsgOperateContainer";
constexpr char16_t kFilterLayout[] = u"\\Skrib\\DropDownBox.xml|AtMeMsgFilter";
constexpr DWORD kFilterItemKind = 10;
constexpr DWORD kFilterSortKey = 0xFFFFFFFF;  // always first in the list

}  // namespace

class CPageMsgFilterCtrl final : public CSkribItemCtrlImpl<ISkribPageMsgFilterCtrl, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = CLSID_PageMsgFilterCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    // Init data is required here, because the caption and the start state are read from it further
    // down.
    if (!parent || !init) return E_INVALIDARG;
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kContainerLayout, parent))) return E_FAIL;
    if (!lw::FindChildControl(SelfFrameOf(Identity()), u"PageMsgOperatePanel", &panel_)) return E_FAIL;
    ComPtr<ILWElement> content;
    if (!CreateDropDownBox(panel_.get(), GetXtmlPathPrefix() + kFilterLayout, content.Put(), box_.Put(), FALSE)) {
      return E_FAIL;
    }
    filter_ = content;
    if (!lw::FindChildControl(content.As<ILWFrame>().get(), u"NotEmptyCheckBtn", &check_)) return E_FAIL;
    check_->SetText(init->Value(kNotEmptyText).c_str());
    // The start state is set before the handler is connected, so setting it cannot reach
    // OnCheckBtnEvent.
    check_->SetCheck(init->Value(kNotEmptyChecked, FALSE));
    events_.Connect(check_.get(), ControlEvent::kCheckChanged, &CPageMsgFilterCtrl::OnCheckBtnEvent);
    data->SetKind(kFilterItemKind);
    data->SetSortValue(kFilterSortKey);
    return SetItemData(data.get());
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT SetNotEmptyChecked(BOOL checked) override { return check_ ? check_->SetCheck(checked) : E_FAIL; }

  // If the panel offers no measuring interface, S_OK is returned and the caller's size is left as
  // it was.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    auto measure = QueryAs<ILWCalcSize>(panel_.get());
    return measure ? measure->CalcSize(width, height, out) : S_OK;
  }

 private:
  // The record goes on unchanged under this row's own event number; a notification without a
  // record is dropped.
  void OnCheckBtnEvent(IMVData* record) {
    if (record) RaiseEvent(kPageMsgFilterEvent, record);
  }

  ComPtr<ILWPanel> panel_;
  ComPtr<IDropDownBox> box_;
  ComPtr<ILWElement> filter_;
  ComPtr<ILWCheckButton> check_;
  CControlEventSink<CPageMsgFilterCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CPageMsgFilterCtrl);
SKRIB_LW_CLASS(CPageMsgFilterCtrl, u"SkribPageMsgFilterCtrl");
