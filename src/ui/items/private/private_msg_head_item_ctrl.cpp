/*
 * Shows which of the two boxes is current and turns clicks into events for the owner. Each box has
 * a button and a background, and SetCurrentBox swaps them so that the current box shows its
 * background and the other its button. A tab click leaves box_ alone, so the display changes only
 * when SetCurrentBox is called. The row creates its own item data, which carries just a kind and a
 * sort value.
 */
#include "ui/items/private/private_msg_head_item_ctrl.h"

#include "core/api/object_entry.h"
#include "platform/lw/api/listeners.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribPrivateMsg.xml|PrivateHead";

}  // namespace

HRESULT CPrivateMsgHeadItemCtrl::OnCreate(ILWElement* parent, IMVData*) {
  ComPtr<ISimpleItemData> data;
  if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
  if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
  ILWFrame* self = SelfFrame();
  if (!lw::FindChildAs(self, u"SendPageBtn", &send_page_btn_) ||
      !lw::FindChildAs(self, u"RecvPageBtn", &recv_page_btn_) ||
      !lw::FindChildAs(self, u"SendPageBK", &send_page_bk_) || !lw::FindChildAs(self, u"RecvPageBK", &recv_page_bk_) ||
      !lw::FindChildAs(self, u"SendBtn", &send_btn_) || !lw::FindChildAs(self, u"PrivateTab", &tab_)) {
    return E_FAIL;
  }
  events_.Connect(send_page_btn_.get(), ControlEvent::kClick, &CPrivateMsgHeadItemCtrl::OnSendPageClick);
  events_.Connect(recv_page_btn_.get(), ControlEvent::kClick, &CPrivateMsgHeadItemCtrl::OnRecvPageClick);
  events_.Connect(send_btn_.get(), ControlEvent::kClick, &CPrivateMsgHeadItemCtrl::OnSendClick);
  // Needs the children found above, and gives them their first visibility.
  SetCurrentBox(kReceiveBox);
  // Kind and sort value are filled in before SetItemData hands the object to the base class.
  data->SetKind(kPrivateHeadItemKind);
  data->SetSortValue(kPrivateHeadSortValue);
  return SetItemData(data.get());
}

HRESULT CPrivateMsgHeadItemCtrl::Destroy() {
  DetachItemData(nullptr);
  // Handlers are disconnected while the buttons are still held, before the references go.
  events_.DisconnectAll();
  send_page_btn_.Reset();
  recv_page_btn_.Reset();
  send_page_bk_.Reset();
  recv_page_bk_.Reset();
  send_btn_.Reset();
  tab_.Reset();
  return CSkribItemCtrlImpl::Destroy();
}

HRESULT CPrivateMsgHeadItemCtrl::SetItemData(IUnknown* data) {
  if (!data) return E_INVALIDARG;
  // Only simple item data fits this row; other objects are refused before the base class sees
  // them.
  if (!QueryAs<ISimpleItemData>(data)) return E_NOINTERFACE;
  return CSkribItemCtrlImpl::SetItemData(data);
}

// With kSendBox, for example, the send background and the receive button are shown, and the send
// button and receive background hidden. Any other value than the two boxes is stored but changes
// no visibility, and both tab clicks then stay silent.
HRESULT CPrivateMsgHeadItemCtrl::SetCurrentBox(BYTE box) {
  box_ = box;
  if (box == kReceiveBox || box == kSendBox) {
    const BOOL send = box == kSendBox ? TRUE : FALSE;
    if (send_page_bk_) send_page_bk_->SetHidden(!send);
    if (recv_page_btn_) recv_page_btn_->SetHidden(!send);
    if (send_page_btn_) send_page_btn_->SetHidden(send);
    if (recv_page_bk_) recv_page_bk_->SetHidden(send);
  }
  UpdateLayout();
  return S_OK;
}

HRESULT CPrivateMsgHeadItemCtrl::CalcSize(LONG width, LONG height, SIZE* out) {
  // The tab frame's size stands for the whole row. If it cannot measure, out is left alone and the
  // result is still S_OK.
  if (auto size = QueryAs<ILWCalcSize>(tab_.get())) size->CalcSize(width, height, out);
  return S_OK;
}

void CPrivateMsgHeadItemCtrl::OnSendPageClick(IMVData* click) {
  // Asks for the send box only while the receive box is current, so a repeated click after the
  // switch raises nothing.
  if (box_ == kReceiveBox) RaiseEvent(kShowSendBoxEvent, click);
}

void CPrivateMsgHeadItemCtrl::OnRecvPageClick(IMVData* click) {
  if (box_ == kSendBox) RaiseEvent(kShowReceiveBoxEvent, click);
}

void CPrivateMsgHeadItemCtrl::OnSendClick(IMVData* click) { RaiseEvent(kWritePrivateMsgEvent, click); }

SKRIB_OBJECT_ENTRY(CPrivateMsgHeadItemCtrl);
SKRIB_LW_CLASS(CPrivateMsgHeadItemCtrl, u"SkribPrivateMsgHeadItemCtrl");
