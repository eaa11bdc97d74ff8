#pragma once
// The sender's head picture at the row's top-left corner, marked while the sender
// is blocked; a click opens the sender's guest page, a right click the sender's
// user menu.

#include "platform/lw/api/button.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/items/api/msg_item_module_impl.h"
#include "ui/items/modules/row_element.h"

class CHeadModuleImpl final : public CMsgItemModuleImpl {
 public:
  static constexpr LONG kSize = 36;
  static constexpr LONG kInset = 7;
  static constexpr DWORD kHeadSizeKind = 2;

  HRESULT SetVisible(BOOL visible) override;
  HRESULT Layout(RECT* io) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnDblClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnRClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override;
  DWORD GetModuleId() override { return kModHead; }

 private:
  DWORD Sender() const;
  void FollowBlock(DWORD uin);

  RowElement<ISkribHeadCtrl> head_;
  // The hidden "BlockIcon" child: present exactly while the last paint found the sender blocked.
  RowElement<ILWButton> block_;
  DWORD shown_uin_ = 0;
  bool shown_blocked_ = false;
};
