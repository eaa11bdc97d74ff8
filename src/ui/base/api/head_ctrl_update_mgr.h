#pragma once
// The registry of head (avatar) controls: one loaded picture per head file shared
// by every control that shows it, requests to the custom-head manager one by one or
// in batches of up to 40 users, repaints when a head arrives or a user's relation
// changes, and the drawing of heads and their decorations. A service of the
// plug-in; UI thread only.
//
// Size types: 1 = 20 px, 2 = 40 px, 4 = 50 px, 8 = 100 px (16 and 32 occur with
// the default pictures). Forced requests always ask for the mask 14 (40, 50, 100).

#include "platform/com/com_ptr.h"
#include "platform/lw/api/control.h"
#include "platform/lw/api/graphics.h"
#include "platform/services/skrib_service.h"

struct IMVData;

/// Options of RegisterHeadCtrl; absent keys keep their defaults.
inline constexpr char16_t kHeadForceUpdate[] = u"bForceUpdate";  // default FALSE: ask the server anyway
inline constexpr char16_t kHeadQuitSave[] = u"bQuitSave";  // default TRUE: ask when stale; FALSE: only when missing

struct ISkribHeadCtrlUpdateMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "992F9825-3A77-4CF9-A79B-E2D68A92FDE5"_guid;

  /// Shows (and asks for) the head of `uin` in `ctrl`, which is repainted whenever
  /// it changes; registering twice keeps one entry but asks again. E_INVALIDARG
  /// for a uin or control of 0.
  virtual HRESULT RegisterHeadCtrl(DWORD uin, DWORD size_type, ILWControl* ctrl, IMVData* options) = 0;
  /// The last control of a head lets its picture go. E_INVALIDARG for 0.
  virtual HRESULT UnregisterHeadCtrl(DWORD uin, DWORD size_type, ILWControl* ctrl) = 0;
  /// While on, requests wait in queues and go 40 at a time; turning it off sends
  /// the rest. It does not nest.
  virtual HRESULT SetBatchMode(BOOL on) = 0;

 protected:
  ~ISkribHeadCtrlUpdateMgr() = default;
};

/// Drawing on behalf of head controls; reached by QueryInterface on the registry.
/// Rectangles are in the canvas's coordinates.
struct ISkribHeadDrawer : IUnknown {
  static constexpr GUID kIid = "7F686B3D-70B1-47A1-84C1-65A2CE5EE3CC"_guid;
  /// E_INVALIDARG for a uin or canvas of 0; E_FAIL when no picture is known for the head.
  virtual HRESULT DrawHead(DWORD uin, DWORD size_type, ILWCanvas* canvas, RECT rect) = 0;
  /// The decorations draw nothing, and still answer S_OK, when their picture cannot be had.
  virtual HRESULT DrawHeadTop(DWORD size_type, ILWCanvas* canvas, RECT rect) = 0;
  virtual HRESULT DrawHeadLight(DWORD size_type, ILWCanvas* canvas, RECT rect) = 0;
  virtual HRESULT DrawHeadMouseOver(DWORD size_type, ILWCanvas* canvas, RECT rect) = 0;
  virtual HRESULT DrawBlockFlag(DWORD size_type, ILWCanvas* canvas, RECT rect) = 0;
  virtual HRESULT DrawViewSrcFlag(DWORD size_type, ILWCanvas* canvas, RECT rect, BOOL mouse_over) = 0;

 protected:
  ~ISkribHeadDrawer() = default;
};

inline constexpr CLSID CLSID_SkribHeadCtrlUpdateMgr = "D4C74BA3-3B79-4641-A3CD-DBF285B15FE2"_guid;

/// The registry, when the plug-in runs.
ComPtr<ISkribHeadCtrlUpdateMgr> GetHeadCtrlUpdateMgr();
/// Around the creation of many head controls; nothing without the registry.
void BeginHeadBatch();
void EndHeadBatch();
