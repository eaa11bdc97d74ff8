#pragma once
// The host's chat settings that the plug-in's edits follow. UI thread only.

#include "platform/com/unknown.h"

struct IHostChatSettings : IUnknown {
  static constexpr GUID kIid = "C8419399-548D-4FD8-8291-EF19A8C1E607"_guid;

  /// Whether the text forms of faces typed into an edit turn into faces.
  virtual HRESULT GetFaceShortcut(BOOL* out) = 0;
  /// Stores the switch and tells the host's chat windows of the change.
  virtual HRESULT SetFaceShortcut(BOOL on) = 0;

 protected:
  ~IHostChatSettings() = default;
};
