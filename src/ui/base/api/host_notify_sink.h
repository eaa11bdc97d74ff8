#pragma once
// A host notification hook that forwards to a member of its owner while the owner lives:
// subscribe it with the filter of what the owner wants to hear.
//
//   CCallbackSinkHolder<HostNotifySink<CHead>> notice_{this};
//   notice_->SetHandler(&CHead::OnNotice);
//   hook_ = Subscription(ITipHookEvt::kIid, notice_.get(), kHostNotifyWindowShown);

#include "net/api/cs_callback_sink.h"
#include "platform/services/host_notify_hook.h"

template <class Owner>
class HostNotifySink final : public com::Object<ITipHookEvt>, public detail::OwnerLink<Owner> {
 public:
  using Handler = HRESULT (Owner::*)(DWORD value, DWORD second);

  explicit HostNotifySink(Owner* owner) : detail::OwnerLink<Owner>(owner) {}
  void SetHandler(Handler handler) { handler_ = handler; }

  HRESULT OnHostNotify(DWORD value, DWORD second) override { return this->Forward(handler_, value, second); }

 private:
  Handler handler_ = nullptr;
};
