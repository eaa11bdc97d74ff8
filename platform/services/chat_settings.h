#pragma once
// The host's chat settings that the plug-in's edits and inputs follow. UI thread only.

#include "platform/com/unknown.h"

struct IHostChatSettings : IUnknown {
  static constexpr GUID kIid = "C8419399-548D-4FD8-8291-EF19A8C1E607"_guid;

  /// Whether the text forms of faces typed into an edit turn into faces.
  virtual HRESULT GetFaceShortcut(BOOL* out) = 0;
  /// Stores the switch. Whoever flips it tells the chat windows (IChatFrameEventSink).
  virtual HRESULT SetFaceShortcut(BOOL on) = 0;
  /// How the host's screen capture treats the windows its listeners name: 0 keeps
  /// them out of the picture (the default), 1 takes them with the rest.
  virtual HRESULT GetCaptureState(DWORD* out) = 0;
  /// How contacts are named in lists: 1 by their nicknames; any other value (0 by default)
  /// by the names the user gave them, the nickname standing in where he gave none.
  virtual HRESULT GetContactNameMode(BYTE* out) = 0;
  virtual HRESULT SetContactNameMode(BYTE mode) = 0;

 protected:
  ~IHostChatSettings() = default;
};
