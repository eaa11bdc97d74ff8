#pragma once
// Popup menus. TrackPopup blocks until the menu closes: a chosen item first
// raises ControlEvent::kMenuCommand ("name", "frame" = the item) to the command
// sink and the menu's listeners, and its handlers run to their end; only then
// does the menu close and raise ControlEvent::kDestroyed. Escape, a click
// outside and Close() end it without a command.

#include "platform/lw/api/export.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/window.h"

namespace lw::menu_event {
inline constexpr char16_t kName[] = u"name";
inline constexpr char16_t kFrame[] = u"frame";
}  // namespace lw::menu_event

/// One entry. Its name (SetName) comes back in the command; SetUserString holds a
/// usage-report id; SetClass a style; Enable(FALSE) greys it out.
struct ILWMenuItem : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "C64B2E90-5F13-4A8D-B7E1-3D9A0C58F26B"_guid;

  virtual HRESULT SetText(std::u16string_view text) = 0;
  virtual HRESULT GetText(std::u16string* out) = 0;
  virtual HRESULT SetChecked(BOOL checked) = 0;
  virtual HRESULT GetChecked(BOOL* out) = 0;
  /// An image reference drawn before the text.
  virtual HRESULT SetIcon(std::u16string_view image) = 0;
  /// TRUE for a separator line, which cannot be chosen.
  virtual HRESULT IsSeparator(BOOL* out) = 0;

 protected:
  ~ILWMenuItem() = default;
};

/// Flags of TrackPopup.
enum LWMenuFlag : DWORD {
  kMenuLeftAlign = 0,
  kMenuRightAlign = 1,   // the menu's right edge at x
  kMenuBottomAlign = 2,  // the menu's bottom edge at y
};

struct ILWMenu : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "99191728-BEDC-4D94-ADB2-B530E6CA691B"_guid;

  /// A new item, not yet in the menu.
  virtual HRESULT CreateItem(ILWMenuItem** out) = 0;
  virtual HRESULT AppendItem(ILWMenuItem* item) = 0;
  virtual HRESULT AppendSeparator() = 0;
  virtual HRESULT GetItemCount(DWORD* out) = 0;
  virtual HRESULT GetItemAt(DWORD index, ILWMenuItem** out) = 0;
  /// By name, case ignored.
  virtual HRESULT FindItem(std::u16string_view name, ILWMenuItem** out) = 0;
  /// Tells `sink` the event `id` (ControlEvent::kMenuCommand) when an item is chosen.
  virtual HRESULT SetCommandSink(ILWControlEventListener* sink, DWORD id) = 0;
  /// Shows the menu at a screen point over `owner` (may be null) and returns when it
  /// has closed. *chosen (may be null) gets 1 when an item was chosen, else 0.
  virtual HRESULT TrackPopup(ILWFrame* owner, LONG x, LONG y, DWORD flags, LRESULT* chosen) = 0;
  /// TRUE while TrackPopup runs.
  virtual HRESULT IsTracking(BOOL* out) = 0;

 protected:
  ~ILWMenu() = default;
};

namespace Util::Misc {
/// Shows `menu` at (x, y) owned by `parent` (may be null) and blocks until it closes.
LW_EXPORT HRESULT TrackPopupMenuForAppbar(ILWMenu* menu, ILWFrame* parent, int x, int y, int flag);
}  // namespace Util::Misc
