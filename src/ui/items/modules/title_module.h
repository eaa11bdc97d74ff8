#pragma once
// The first line of a message and of the message it quotes: the sender's nick,
// the sender's marks, what kind of message it is, and its time at the right end.

#include "ui/items/api/msg_item_module_impl.h"

class CTitleModuleImpl final : public CCompositeModuleImpl {
 public:
  CTitleModuleImpl() { flags_ |= kModuleVisible; }

  HRESULT Init(IMVData* record) override;
  HRESULT Update(DWORD mask) override;
  HRESULT Layout(RECT* io) override;
  /// The height of a title line of this look, its parts measured with sample texts (the line's own texts stay);
  /// only the height is written. Fails when a part cannot be measured.
  HRESULT CalcSize(int width, int height, SIZE* out) override;
  HRESULT HitTest(int x, int y, DWORD* id) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  DWORD GetModuleId() override { return kModTitle; }

 private:
  IMsgItemModule* MakeChild(DWORD id);
  void ShowChild(DWORD id, bool show);
  /// Shows each of the sender's badges exactly when the data has its mark; true when one came or went.
  bool ShowMarks();
  DWORD nick_id() const { return origin() ? kModOriginNick : kModNick; }
  DWORD detail_id() const { return origin() ? kModOriginDetail : kModDetail; }

  // The row's bounds of the last layout: a line laid out again on its own starts from them.
  RECT laid_in_{};
};
