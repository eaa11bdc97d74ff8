#pragma once
// The bar of a message on the page of that message: small text buttons, or only
// the read count in simple mode, and the source line at the left. Its buttons
// show while the pointer is over the row.

#include "ui/items/modules/bar_buttons.h"

class COldBottomBtnModuleImpl final : public CCompositeModuleImpl {
 public:
  static constexpr LONG kGap = 7;

  HRESULT Init(IMVData* record) override;
  HRESULT Update(DWORD mask) override;
  HRESULT Layout(RECT* io) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT OnRClick(DWORD id, int x, int y, BOOL* handled) override { return S_OK; }
  DWORD GetModuleId() override { return kModBottomBar; }

 private:
  IMsgItemModule* GetChildModule(DWORD id);
  bool has_origin_ = false;
};

/// The small more button of that bar.
class COldOptionBtnModuleImpl final : public CImagePartModule {
 public:
  COldOptionBtnModuleImpl();
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override;
  DWORD GetModuleId() override { return kModOption; }
};

/// The text buttons of that bar: rebroadcast and comment.
class COldTextBtnModuleImpl final : public CTextPartModule {
 public:
  explicit COldTextBtnModuleImpl(DWORD id);
  HRESULT Init(IMVData* record) override;
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnDblClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override;
  DWORD GetModuleId() override { return id_; }

 private:
  DWORD id_;
};
