#pragma once
// The host's settings window: the tab list, where the user chooses which tabs the
// main panel shows, and the setting center, where extensions list their switches and
// the host its own (window animations, the plain look). Apply hands every entry the
// user's choice and then tells the caller.
//
//   zimo::SettingsWindow settings(core, [&] { panel.RefreshPages(); });
//   settings.Open();

#include <functional>
#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

struct IMVCore;

namespace zimo {

/// The extension points of the two lists.
inline constexpr GUID kTabListPoint = "067869B8-0850-4696-B127-770212BCCB1B"_guid;
inline constexpr GUID kSettingCenterPoint = "6A6DCA92-B6EE-4C0A-87FF-84E545B20EAD"_guid;

class SettingsWindow {
 public:
  SettingsWindow(IMVCore* core, std::function<void()> applied);
  ~SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  /// Builds and shows the window with the entries the extensions give now. False when the skin lacks it.
  bool Open();
  /// Hands the choices to the entries (code 1), then tells the caller.
  void Apply();
  void Close();
  bool IsOpen() const;
  ILWWindow* window() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zimo
