#include "ui/items/private/private_msg_tips_item_ctrl.h"

#include "core/api/object_entry.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribPrivateMsg.xml|TipsItem";

}  // namespace

HRESULT CPrivateMsgTipsItemCtrl::OnCreate(ILWElement* parent, IMVData*) {
  ComPtr<ISimpleItemData> data;
  if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
  if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
  ILWFrame* self = SelfFrame();
  if (!lw::FindChildAs(self, u"Container", &container_) || !lw::FindChildAs(self, u"Retry", &retry_) ||
      !lw::FindChildAs(self, u"NotRecvPrivateMsg", &none_received_) ||
      !lw::FindChildAs(self, u"SendPrivateMsgTips", &none_sent_) || !lw::FindChildAs(self, u"SendCtrl", &send_ctrl_) ||
      !lw::FindChildAs(self, u"RetryCtrl", &retry_ctrl_)) {
    return E_FAIL;
  }
  ShowTip(kTipNone);
  events_.Connect(retry_ctrl_.get(), ControlEvent::kClick, &CPrivateMsgTipsItemCtrl::OnRetryClick);
  // The page waits for the row's own event to open a new private message.
  events_.Connect(send_ctrl_.get(), ControlEvent::kClick, &CPrivateMsgTipsItemCtrl::OnWriteClick);
  data->SetKind(kPrivateTipsItemKind);
  data->SetSortValue(kPrivateTipsSortValue);
  return SetItemData(data.get());
}

HRESULT CPrivateMsgTipsItemCtrl::Destroy() {
  DetachItemData(nullptr);
  events_.DisconnectAll();
  container_.Reset();
  retry_.Reset();
  none_received_.Reset();
  none_sent_.Reset();
  send_ctrl_.Reset();
  retry_ctrl_.Reset();
  return CSkribItemCtrlImpl::Destroy();
}

HRESULT CPrivateMsgTipsItemCtrl::SetItemData(IUnknown* data) {
  if (!data) return E_INVALIDARG;
  if (!QueryAs<ISimpleItemData>(data)) return E_NOINTERFACE;
  return CSkribItemCtrlImpl::SetItemData(data);
}

HRESULT CPrivateMsgTipsItemCtrl::ShowTip(BYTE tip) {
  if (retry_) retry_->SetHidden(tip != kTipRetry);
  if (none_received_) none_received_->SetHidden(tip != kTipNoneReceived);
  if (none_sent_) none_sent_->SetHidden(tip != kTipNoneSent);
  return S_OK;
}

void CPrivateMsgTipsItemCtrl::OnRetryClick(IMVData* click) { RaiseEvent(kPrivateRetryEvent, click); }

void CPrivateMsgTipsItemCtrl::OnWriteClick(IMVData* click) { RaiseEvent(kPrivateWriteEvent, click); }

SKRIB_OBJECT_ENTRY(CPrivateMsgTipsItemCtrl);
SKRIB_LW_CLASS(CPrivateMsgTipsItemCtrl, u"SkribPrivateMsgTipsItemCtrl");
