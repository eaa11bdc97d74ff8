#pragma once
// The bar under a message: more, comment, rebroadcast and praise from the right,
// the source line below them. 5 pixels under the message, 13 under a quoted one.

#include "platform/lw/api/text.h"
#include "ui/items/api/msg_item_module_impl.h"
#include "ui/items/modules/row_element.h"

class CBottomBtnModuleImpl final : public CCompositeModuleImpl {
 public:
  static constexpr LONG kGap = 5;
  static constexpr LONG kGapUnderQuote = 13;

  HRESULT Init(IMVData* record) override;
  HRESULT Update(DWORD mask) override;
  HRESULT Layout(RECT* io) override;
  DWORD GetModuleId() override { return kModBottomBar; }

  /// Factory B: the child of `id`, made with the bar's flags on first request.
  IMsgItemModule* GetChildModule(DWORD id);

 private:
  bool has_origin_ = false;
};

/// The frame behind a quoted message: a line under the message's own content.
class COriginFrameModuleImpl final : public CMsgItemModuleImpl {
 public:
  HRESULT SetVisible(BOOL visible) override;
  HRESULT Layout(RECT* io) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT CalcSize(int width, int height, SIZE* out) override;
  DWORD GetModuleId() override { return kModOriginFrame; }

 private:
  void MakeBackground();
  RowElement<ILWImageStatic> background_;
};
