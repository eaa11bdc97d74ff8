#pragma once
// The row of one message: its modules by id, the mouse routed to the module under
// it, and what is left when no module takes a double or right click.

#include <map>

#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/taskline/callback_sink.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_module.h"

class CMsgItemCtrl final
    : public CSkribItemCtrlImpl<ISkribMsgItemCtrl, IMsgItemModuleOwner, lw::FwdCalcSize, ISkribReleasableRow> {
  using Base = CSkribItemCtrlImpl<ISkribMsgItemCtrl, IMsgItemModuleOwner, lw::FwdCalcSize, ISkribReleasableRow>;

 public:
  static constexpr CLSID kClsid = kMsgItemCtrlClsid;
  static constexpr DWORD kBottomMargin = 7;
  static constexpr DWORD kHoverDelay = 200;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override;
  HRESULT Destroy() override;
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override;

  HRESULT GetItemData(ISkribItemData** out) override;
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
  HRESULT QueryModule(DWORD id, IMsgItemModule** out) override;
  HRESULT SetNearView(BOOL near) override;
  BOOL Released() override { return released_ ? TRUE : FALSE; }

  DWORD GetMouseState() const { return frozen_ ? frozen_mouse_ : mouse_; }
  DWORD GetHoverModuleId() const { return frozen_ ? frozen_hover_ : hover_; }

 private:
  enum State : DWORD {
    kLayoutNeeded = 0x1,
    kHot = 0x200000,
  };
  enum Timer : DWORD { kHoverTimer = 1, kSenderTipTimer = 2 };

  /// Factory A: the module of `id`, made and kept on first request.
  ComPtr<IMsgItemModule> GetMsgItemModule(DWORD id);
  void Hide(DWORD id);
  HRESULT Bind();
  /// Whether the row shows only what Bind gives back from its message.
  bool CanLetGo();
  void LetGo();
  /// Builds the modules of a row that let them go, at the width it was laid out at.
  void Rebuild();
  void LayoutModules(LONG width);
  void PaintModules();
  void SetMouseState(DWORD state);
  void SetHoverModule(DWORD id);
  /// The sender's profile card beside the head module, and its closing.
  void ShowSenderTip();
  void HideSenderTip();
  RECT HeadOnScreen();
  void OnTimer(DWORD id);
  void OnItemClick();
  void OnItemMenu(DWORD id, int x, int y);
  HRESULT OnFollowReply(LONG result, UINT_PTR cookie, IMVData* reply);
  void AbandonFollow();

  std::map<DWORD, ComPtr<IMsgItemModule>> modules_;
  ComPtr<ISkribMsgItemData> data_;
  ComPtr<IMVData> page_;
  DWORD state_ = 0;
  DWORD hover_ = 0;
  DWORD mouse_ = 0;
  bool frozen_ = false;
  DWORD frozen_hover_ = 0;
  DWORD frozen_mouse_ = 0;
  LONG height_ = 0;
  LONG laid_width_ = -1;
  bool released_ = false;  // the modules and their elements are gone; height_ still holds
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  CCallbackSinkHolder<CallbackKeySink<CMsgItemCtrl>> follow_{this};
  DWORD follow_request_ = 0;  // the relation service's handle while a follow runs
  friend class CallbackKeySink<CMsgItemCtrl>;
};
