/*
 * Carries a profile header from loading its layout to its teardown, calling down into the derived
 * Item when fields or sizes change. RequestFields sends one request through the answer sink.
 * OnAnswer first passes the changed bits to the Item and then starts listening, so later changes
 * arrive as events; when the request cannot be sent, listening starts at once. EndListening undoes
 * both and belongs in the Item's Destroy, before the base's own.
 */
#pragma once
// What both profile headers share: the layout with its "InfoPanel", the item data
// that puts the header first in its list, the one request for the user's fields and
// the listening that follows it. `Item` supplies OnFieldsAnswered(changed bits) and
// OnLayoutChanged(). UI thread only.

#include <string_view>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/user_record_service.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/item_data.h"
#include "ui/base/api/layout_loading.h"
#include "ui/profile/api/info_items.h"

// Item must be the class that derives from this base, since the handlers reach it with a
// static_cast that nothing checks at run time.
template <class Own, class Item>
class CInfoItemBase : public CSkribItemCtrlImpl<Own, ISkribUserInfoEvt> {
 public:
  using Base = CSkribItemCtrlImpl<Own, ISkribUserInfoEvt>;

  CInfoItemBase() { answer_->SetHandler(&CInfoItemBase::OnAnswer); }

  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // The event may come from another element, so only a size change of the header itself is
    // passed on.
    if (event && event->id == FrameEvent::kSizeChanged && Is(sender)) static_cast<Item*>(this)->OnLayoutChanged();
    return Base::OnEvent(sender, event, handled, result);
  }

 protected:
  HRESULT LoadInfoLayout(std::u16string_view layout, ILWElement* parent) {
    ComPtr<ISimpleItemData> order;
    if (FAILED(CreateItemOrderInfo(order.Put())) || !order) return E_FAIL;
    if (FAILED(this->LoadLayout(GetXtmlPathPrefix() + std::u16string(layout), parent))) return E_FAIL;
    if (!lw::FindChildAs(lw::GetSelfFrame(this->Identity()), u"InfoPanel", &panel_)) return E_FAIL;
    order->SetKind(kInfoItemKind);
    order->SetSortValue(kInfoItemSortKey);
    return this->SetItemData(order.get());
  }

  void ReadRecords(ComPtr<IMVData>* account, ComPtr<IMVData>* info) const {
    SKUser::API::QueryAccountInfo(uin_, account->Put());
    SKUser::API::QueryUserInfo(uin_, info->Put());
  }

  void RequestFields(DWORD fields) {
    auto records = Util::Core::GetService<IUserRecordService>();
    // pending_ is set only when the request was accepted, so EndListening cancels nothing that was
    // never sent.
    if (records && SUCCEEDED(records->FetchUserProfile(1, uin_, fields, answer_.get(), nullptr, 0))) {
      pending_ = true;
    } else {
      StartListening();
    }
  }

  void BeginPanelUpdate() {
    if (panel_) panel_->BeginUpdate();
  }
  void EndPanelUpdate() {
    if (panel_) panel_->EndUpdate();
    // The relayout comes after EndUpdate, so it measures the panel with all its changes made.
    Relayout();
  }
  void Relayout() {
    if (panel_) panel_->UpdateLayout();
    if (ILWFrame* self = lw::GetSelfFrame(this->Identity())) self->UpdateParentLayout();
  }

  // Stops listening and withdraws a request still out.
  void EndListening() {
    listening_.End();
    if (pending_) {
      // The request is withdrawn by the same uin and sink it was sent with, which is why answer_
      // is reset only after this.
      if (auto records = Util::Core::GetService<IUserRecordService>()) records->CancelUserProfile(uin_, answer_.get());
      pending_ = false;
    }
    answer_.Reset();
  }

  void StartListening() {
    // A second call keeps the subscription already held, so events are not delivered twice.
    if (!listening_) listening_ = Listen<ISkribUserInfoEvt>(static_cast<ISkribUserInfoEvt*>(this));
  }

  bool pending() const { return pending_; }
  void ClearPending() { pending_ = false; }

  DWORD uin_ = 0;

 private:
  bool Is(ILWElement* sender) {
    // One COM object can have different pointers for its interfaces, but its IUnknown pointer is
    // the same each time, so that is what is compared.
    ComPtr<IUnknown> a = QueryAs<IUnknown>(sender), b = QueryAs<IUnknown>(this->Identity());
    return a && a.get() == b.get();
  }

  HRESULT OnAnswer(LONG, UINT_PTR, IMVData* reply) {
    pending_ = false;
    // Without a reply the Item is still called, with 0 as the changed bits.
    static_cast<Item*>(this)->OnFieldsAnswered(reply ? reply->Value(kUserInfoFlags, DWORD{0}) : 0);
    StartListening();
    return S_OK;
  }

  static constexpr Key<DWORD> kUserInfoFlags{u"dwUserInfoFlags"};
  ComPtr<ILWPanel> panel_;
  bool pending_ = false;
  CCallbackSinkHolder<CallbackKeySink<CInfoItemBase>> answer_{this};
  Subscription listening_;
};
