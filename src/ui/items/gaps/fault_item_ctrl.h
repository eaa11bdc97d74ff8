#pragma once
// A gap row: one link that asks for the gap's messages, an offline text and a
// retry link after a failed fetch, grey while another gap is fetched.

#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "ui/items/api/fault_item.h"

class CFaultItemCtrl final : public CSkribItemCtrlImpl<IFaultItemCtrl> {
 public:
  static constexpr CLSID kClsid = kFaultItemCtrlClsid;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override;
  HRESULT Destroy() override;

  HRESULT SetItemData(IUnknown* data) override;
  HRESULT DetachItemData(ISkribItemData** out) override;

  HRESULT ShowDefaultText() override;
  HRESULT ShowFailText() override;
  HRESULT SetNormalLook() override;
  HRESULT SetGrayLook() override;

 private:
  void OnTextLinkClick(IMVData* record);
  HRESULT SetLook(DWORD image, BOOL hide_text);

  ComPtr<IFaultItemData> data_;
  ComPtr<ILWRichStatic> text_;
  CControlEventSink<CFaultItemCtrl> events_{this};
};
