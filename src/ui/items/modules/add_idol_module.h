#pragma once
// The small follow button under the sender's head, shown on pages that offer to
// follow the senders: "follow" until the sender is followed, then a plain note.

#include "platform/lw/api/text.h"
#include "ui/items/api/msg_item_module_impl.h"
#include "ui/items/modules/row_element.h"

class CAddIdolBtnModuleImpl final : public CMsgItemModuleImpl {
 public:
  HRESULT GetSize(SIZE* out) override;
  HRESULT SetVisible(BOOL visible) override;
  HRESULT Init(IMVData* record) override;
  HRESULT Update(DWORD mask) override;
  HRESULT Layout(RECT* io) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnDblClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override;
  DWORD GetModuleId() override { return kModAddIdol; }

 private:
  DWORD Sender() const;
  // Visible for senders that are neither me nor blocked.
  bool Offered() const;

  RowElement<ILWImageStatic> background_;
  RowElement<ILWStatic> text_;
};
