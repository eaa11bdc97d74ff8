#pragma once
// One private message in its box: the other party, the time, the text with its
// links and faces, and, under the pointer, reply and more (receive box) or delete
// (send box). A received text that holds the sender's own number offers to add
// the sender as a host buddy.

#include <string>

#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/private_msg_items.h"
#include "ui/items/data/content_nodes.h"

struct ILWMenu;

class CPrivateMsgItemCtrl final : public CSkribItemCtrlImpl<ISkribMsgItemCtrl, lw::FwdCalcSize> {
  using Base = CSkribItemCtrlImpl<ISkribMsgItemCtrl, lw::FwdCalcSize>;

 public:
  static constexpr CLSID kClsid = kPrivateMsgItemCtrlClsid;
  static constexpr DWORD kHeadHoverDelay = 200;

  enum Menu : BYTE { kNoMenu = 0, kRightMenu = 1, kMoreMenu = 2, kHeadMenu = 3 };

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override;
  HRESULT Destroy() override;
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override;

  HRESULT SetItemData(IUnknown* data) override;
  HRESULT DetachItemData(ISkribItemData** out) override;
  HRESULT OnUserInfoChanged(DWORD uin) override;
  HRESULT UpdateItem(DWORD mask) override;
  HRESULT FreezeState(BOOL freeze) override;
  HRESULT GetMsgItemData(ISkribMsgItemData** out) override;
  HRESULT IsHot(BOOL* out) override;
  DWORD AddSenderAsIdol() override;
  HRESULT GetRelativeMsgCount(DWORD* out) override;
  HRESULT SetPageData(IMVData* page) override;
  HRESULT GetPageData(IMVData** out) override;

  BYTE last_menu() const { return last_menu_; }

 private:
  enum Timer : DWORD { kHeadHoverTimer = 1 };

  bool ReceiveBox() const;
  UINT64 MsgId() const;
  void RefreshUI();
  void ShowNick();
  void FitNickWidth();
  void FitTimeText();
  void Relayout();
  void ShowHoverButtons(bool shown);

  void OnMouseMove(ILWElement* sender);
  void OnMouseLeave();
  void OnRightClick(ILWElement* sender, const LWEvent& event);

  ComPtr<ILWMenu> MakeMenu(std::initializer_list<const char16_t*> keys);
  void TrackMenu(ILWMenu* menu, Menu kind, POINT at, const char16_t* name);
  void ShowMoreMenu(IMVData* click);
  void ShowRightMenu(int x, int y);
  void ShowHeadMenu(IMVData* click);
  HRESULT OnMenuCommand(DWORD id, ILWElement* sender, IMVData* event);

  void OnReplyClick(IMVData* click);
  void OnDeleteClick(IMVData* click);
  void DeleteMsg();
  void OnAddBuddyClick(IMVData* click);
  void OnNumberLink();
  void OnGuestClick(IMVData* click);
  void OnFamousClick(IMVData* click);
  void OnStarClick(IMVData* click);
  void OnMemberClick(IMVData* click);
  void OnLinkClick(IMVData* link);
  void OnLinkHover(ILWElement* sender, IMVData* link);
  void OnLinkLeave(IMVData* link);
  void OnHeadHoverTimer(DWORD id);
  LRESULT OnMoreEnter(LWEvent* event, BOOL* handled);
  LRESULT OnMoreLeave(LWEvent* event, BOOL* handled);
  void OnLinkEvent(DWORD id, ILWElement* sender, IMVData* link);

  ComPtr<ISkribMsgItemData> data_;
  MentionMap mentions_;
  ComPtr<ILWFrame> container_;
  ComPtr<ILWFrame> image_panel_;
  ComPtr<ILWFrame> btn_panel_;
  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ILWRichStatic> text_;
  ComPtr<ILWFrame> send_to_;
  ComPtr<ILWStatic> nick_;
  ComPtr<ILWFrame> nick_tmp_;
  ComPtr<ILWFrame> vip_;
  ComPtr<ILWFrame> new_flag_;
  ComPtr<ILWStatic> time_;
  ComPtr<ILWStatic> time_measure_;
  ComPtr<ILWButton> reply_btn_;
  ComPtr<ILWButton> more_btn_;
  ComPtr<ILWButton> delete_btn_;
  ComPtr<ILWFrame> image_bk_;  // may be missing
  ComPtr<ILWFrame> gap_image_;
  ComPtr<ILWButton> add_buddy_btn_;
  ComPtr<ILWFrame> star_;
  ComPtr<ILWFrame> member_;
  DWORD uin_ = 0;
  std::u16string nick_text_;
  std::u16string combined_name_;
  std::u16string time_text_;
  CControlEventSink<CPrivateMsgItemCtrl> events_{this};
  ComPtr<ILWControlEventListener> menu_commands_;
  BYTE menu_open_ = kNoMenu;
  BYTE last_menu_ = kNoMenu;
  CFrameEventSink<CPrivateMsgItemCtrl> more_hover_{this};
  bool head_hover_pending_ = false;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnHeadHoverTimer(id); }};
  bool number_link_ = false;
  ComPtr<IMVData> page_;
};
