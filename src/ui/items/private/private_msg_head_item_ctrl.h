#pragma once
// The head row of the private message page: the receive-box and send-box tabs
// and the button that writes a new private message. The page switches the boxes;
// the row only tells it which tab was clicked.

#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "ui/items/api/private_msg_items.h"

class CPrivateMsgHeadItemCtrl final : public CSkribItemCtrlImpl<IPrivateMsgHeadItemCtrl> {
 public:
  static constexpr CLSID kClsid = kPrivateMsgHeadItemCtrlClsid;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override;
  HRESULT Destroy() override;
  HRESULT SetItemData(IUnknown* data) override;

  HRESULT SetCurrentBox(BYTE box) override;
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override;

 private:
  void OnSendPageClick(IMVData* click);
  void OnRecvPageClick(IMVData* click);
  void OnSendClick(IMVData* click);

  ComPtr<ILWButton> send_page_btn_;
  ComPtr<ILWButton> recv_page_btn_;
  ComPtr<ILWFrame> send_page_bk_;
  ComPtr<ILWFrame> recv_page_bk_;
  ComPtr<ILWButton> send_btn_;
  ComPtr<ILWFrame> tab_;
  CControlEventSink<CPrivateMsgHeadItemCtrl> events_{this};
  BYTE box_ = kReceiveBox;
};
