#pragma once
// The base of every message row module: counting, rectangle, flags and the way
// back to the row. A module shows itself through child elements of the row that
// it places in Layout and restyles in Paint.

#include <map>
#include <string>

#include "platform/com/object.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/frame.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_module.h"

class CMsgItemModuleImpl : public com::Object<IMsgItemModule> {
 public:
  HRESULT GetSize(SIZE* out) override;
  HRESULT GetRect(RECT* out) override;
  HRESULT SetRect(const RECT* in) override;
  HRESULT IsVisible(BOOL* out) override;
  HRESULT SetVisible(BOOL visible) override;
  HRESULT SetOwner(IMsgItemModuleOwner* owner) override;
  HRESULT Init(IMVData* record) override { return E_NOTIMPL; }
  HRESULT Update(DWORD mask) override { return E_NOTIMPL; }
  HRESULT Layout(RECT* io) override { return E_NOTIMPL; }
  HRESULT HitTest(int x, int y, DWORD* id) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override { return E_NOTIMPL; }
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override { return S_OK; }
  HRESULT OnDblClick(DWORD id, int x, int y, BOOL* handled) override { return S_OK; }
  HRESULT OnRClick(DWORD id, int x, int y, BOOL* handled) override { return S_OK; }
  HRESULT GetTooltip(DWORD id, std::u16string* text) override { return S_OK; }
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override { return S_OK; }
  HRESULT ModifyFlags(DWORD remove, DWORD add) override;
  HRESULT GetChild(DWORD id, IMsgItemModule** out) override { return E_NOTIMPL; }
  HRESULT CalcSize(int width, int height, SIZE* out) override { return GetSize(out); }
  HRESULT ModifyState(DWORD remove, DWORD add) override;
  HRESULT OnMouseEnter(DWORD id, int x, int y, BOOL* handled) override;
  DWORD GetFlags() override { return flags_; }
  BOOL CanRebuild() override { return TRUE; }

 protected:
  bool visible() const { return (flags_ & kModuleVisible) != 0; }
  bool origin() const { return (flags_ & kModuleOrigin) != 0; }
  /// The row, its data (the quoted message's for modules of the quoted part) and its frame.
  ComPtr<ISkribMsgItemCtrl> Item() const;
  ComPtr<ISkribMsgItemData> ItemData() const;
  ComPtr<ISkribMsgItemData> ShownData() const;
  ComPtr<IMVData> ShownRecord() const;
  ILWFrame* ItemFrame() const;
  /// Another module's rectangle; empty when the row has no such module.
  RECT ModuleRect(DWORD id) const;
  ComPtr<IMsgItemModule> OwnerModule(DWORD id) const;
  void SetHandCursor() const;
  void RepaintItem() const;
  static bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
  static bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

  DWORD flags_ = 0;
  DWORD state_ = 0;
  IMsgItemModuleOwner* owner_ = nullptr;
  RECT rect_{};
};

/// A module with children keyed by id, asked in ascending order.
class CCompositeModuleImpl : public CMsgItemModuleImpl {
 public:
  HRESULT HitTest(int x, int y, DWORD* id) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnDblClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnRClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override;
  HRESULT GetChild(DWORD id, IMsgItemModule** out) override;
  HRESULT CalcSize(int width, int height, SIZE* out) override;
  BOOL CanRebuild() override;

 protected:
  /// The child of `id`, or null.
  IMsgItemModule* Child(DWORD id) const;

  std::map<DWORD, ComPtr<IMsgItemModule>> children_;
};

/// A pointer event of a row as its modules meet it: the event's point (which is in the element it was sent to) in
/// the row's own coordinates, the id the first module in id order gives it (a child's, for a module with children)
/// and the module that answers for it. A size change or a paint has no point and meets nothing.
struct ModulePointer {
  POINT at{-1, -1};
  DWORD hit = 0;
  IMsgItemModule* module = nullptr;

  /// The module's tip there; empty over no module.
  std::u16string Tip() const;
  /// The module's own answer to a click, double click, right click or cursor question: TRUE when it took it.
  BOOL Answer(FrameEvent id) const;
};
ModulePointer PointAtModules(const std::map<DWORD, ComPtr<IMsgItemModule>>& modules, ILWFrame* row, ILWElement* sender,
                             const LWEvent& event);
