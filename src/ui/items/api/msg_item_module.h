#pragma once
// The parts a message row is made of. A module knows its rectangle in the row,
// lays itself out below the modules it follows, shows itself through the row's
// own child elements and answers the row's input. Modules are reached only
// through their row; UI thread only.

#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/geometry.h"

struct ILWCanvas;
struct IMsgItemModule;

/// Module ids; iteration, layout and hit tests run in ascending id.
enum EMsgItemModuleId : DWORD {
  kModHead = 1,
  kModTitle = 2,
  kModNick = 4,
  kModTypeLabel = 6,
  kModFamous = 8,
  kModDetail = 9,
  kModOption = 11,
  kModMobile = 12,
  kModText = 18,
  kModRebroadcast = 19,
  kModMedia = 20,
  kModComment = 21,
  kModOriginFrame = 22,
  kModOriginTitle = 24,
  kModOriginNick = 26,
  kModOriginText = 30,
  kModOriginDetail = 31,
  kModOriginMedia = 34,
  kModCount = 37,
  kModBottomBar = 40,
  kModSource = 41,
  kModReadCount = 42,
  kModStar = 45,
  kModPraise = 47,
  kModMember = 48,
  kModOldBottomBar = 51,
  kModFavor = 100,
  kModAddIdol = 103,
};

/// Bits of a module's flag word besides the item data's style bits.
enum EMsgItemModuleFlag : DWORD {
  kModuleVisible = 0x1,
  kModuleRefreshTime = 0x2,
  kModuleOrigin = 0x10000,         // shows part of the quoted message
  kTitleNoTypeLabel = 0x20000,     // a title line without the reply, comment or praise label
  kTitleNoRightReserve = 0x40000,  // a title line that keeps no least room for the time
  kTitleNoMobile = 0x80000,        // a title line without the mobile mark
  kModuleWebLinks = 0x100000,      // the head, nick and famous badge lead to web pages, not the client's
};

/// Mouse states the row paints with.
enum EMsgItemMouseState : DWORD {
  kMouseOutside = 0,
  kMouseOver = 1,
  kMousePressed = 2,
};

/// Bits of ISkribMsgItemCtrl::UpdateItem.
enum EMsgItemUpdate : DWORD {
  kUpdateNick = 0x1,
  kUpdateTime = 0x2,
  kUpdateDetach = 0x4,
  kUpdateCount = 0x8,
  kUpdateFavor = 0x10,
  kUpdateLayout = 0x20,
  kUpdateReadCount = 0x80,
  kUpdatePraise = 0x100,
  kUpdateAddIdol = 0x1000,
};

struct IMsgItemModuleOwner : IUnknown {
  static constexpr GUID kIid = "EF064EB0-2CD1-45EB-8CB6-59D5FF60527A"_guid;
  virtual HRESULT FreezeState(BOOL freeze) = 0;
  /// The module of `id`, with a reference; E_FAIL when there is none. Never makes one.
  virtual HRESULT QueryModule(DWORD id, IMsgItemModule** out) = 0;

 protected:
  ~IMsgItemModuleOwner() = default;
};

struct IMsgItemModule : IUnknown {
  static constexpr GUID kIid = "76E9EBB8-4969-43AF-BC71-05628B149E03"_guid;
  virtual HRESULT GetSize(SIZE* out) = 0;
  virtual HRESULT GetRect(RECT* out) = 0;
  virtual HRESULT SetRect(const RECT* in) = 0;
  virtual HRESULT IsVisible(BOOL* out) = 0;
  virtual HRESULT SetVisible(BOOL visible) = 0;
  virtual HRESULT SetOwner(IMsgItemModuleOwner* owner) = 0;
  virtual HRESULT Init(IMVData* record) = 0;
  virtual HRESULT Update(DWORD mask) = 0;
  /// Places the module inside `io` and pushes io's bottom down to its own.
  virtual HRESULT Layout(RECT* io) = 0;
  /// The module's id (or a child's) at a point of the row, 0 outside.
  virtual HRESULT HitTest(int x, int y, DWORD* id) = 0;
  /// Brings the module's looks up to the row's mouse state and hovered module.
  virtual HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) = 0;
  virtual HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) = 0;
  virtual HRESULT OnDblClick(DWORD id, int x, int y, BOOL* handled) = 0;
  virtual HRESULT OnRClick(DWORD id, int x, int y, BOOL* handled) = 0;
  virtual HRESULT GetTooltip(DWORD id, std::u16string* text) = 0;
  virtual HRESULT OnSetCursor(DWORD id, BOOL* handled) = 0;
  virtual HRESULT ModifyFlags(DWORD remove, DWORD add) = 0;
  virtual HRESULT GetChild(DWORD id, IMsgItemModule** out) = 0;
  virtual HRESULT CalcSize(int width, int height, SIZE* out) = 0;
  virtual HRESULT ModifyState(DWORD remove, DWORD add) = 0;
  virtual HRESULT OnMouseEnter(DWORD id, int x, int y, BOOL* handled) = 0;
  virtual DWORD GetModuleId() = 0;
  virtual DWORD GetFlags() = 0;
  /// FALSE while the module shows what Init could not give back from the record (a picture the user turned
  /// to, a request it waits for, a song): its row then keeps its elements while out of view.
  virtual BOOL CanRebuild() = 0;

 protected:
  ~IMsgItemModule() = default;
};

/// The message row's own module of `id` (head, title, text, ...), new, for rows of
/// other kinds that show part of a message; null for an id the row does not know.
ComPtr<IMsgItemModule> MakeMsgItemModule(DWORD id);
