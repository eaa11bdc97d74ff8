#pragma once
// The tips row of the private message page: a retry link after a failed fetch,
// or the note that nothing was received or sent. The page decides when it shows.

#include "platform/lw/api/event_sinks.h"
#include "ui/items/api/private_msg_items.h"

class CPrivateMsgTipsItemCtrl final : public CSkribItemCtrlImpl<IPrivateMsgTipsItemCtrl> {
 public:
  static constexpr CLSID kClsid = kPrivateMsgTipsItemCtrlClsid;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override;
  HRESULT Destroy() override;
  HRESULT SetItemData(IUnknown* data) override;

  HRESULT ShowTip(BYTE tip) override;

 private:
  void OnRetryClick(IMVData* click);
  void OnWriteClick(IMVData* click);

  ComPtr<ILWFrame> container_;
  ComPtr<ILWFrame> retry_;
  ComPtr<ILWFrame> none_received_;
  ComPtr<ILWFrame> none_sent_;
  ComPtr<ILWElement> send_ctrl_;
  ComPtr<ILWElement> retry_ctrl_;
  CControlEventSink<CPrivateMsgTipsItemCtrl> events_{this};
};
