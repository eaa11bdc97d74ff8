#pragma once
// The host's global hot keys, one per name. Modifiers are bits: 1 Alt, 2 Control,
// 4 Shift, 8 the system key; the key is a virtual-key code ('T' is 0x54). UI thread.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IHostHotKeyService : IUnknown {
  static constexpr GUID kIid = "7E5A11AC-6E04-4457-9AAA-EE3A81B31EB6"_guid;

  /// Registers the hot key of `name`, replacing its earlier one. With `use_default`
  /// the host's own combination for that name is used and the other two are kept
  /// only as given. E_INVALIDARG for an empty name.
  virtual HRESULT SetHotKey(LPCWSTR name, BOOL use_default, DWORD modifiers, DWORD key) = 0;
  /// What was last registered for `name`; E_FAIL when nothing was.
  virtual HRESULT GetHotKey(LPCWSTR name, BOOL* use_default, DWORD* modifiers, DWORD* key) = 0;
  /// The combination of `name` as the host shows it ("Ctrl+Alt+A"); the empty text
  /// when none is registered. E_POINTER for a null out.
  virtual HRESULT GetHotKeyText(LPCWSTR name, BSTR* text) = 0;

 protected:
  ~IHostHotKeyService() = default;
};

/// Told when a hot key was registered anew.
struct IHostHotKeyEvt : IUnknown {
  static constexpr GUID kIid = "EA349758-FD8C-4AB3-B678-7F054245D63F"_guid;

  virtual HRESULT OnHotKeyChanged(LPCWSTR name) = 0;

 protected:
  ~IHostHotKeyEvt() = default;
};
