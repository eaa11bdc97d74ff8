#pragma once
// The signature-sync toggle of the host's chat window: lit while the user's signature
// follows the microblog, grey while not. A click flips what it shows and tells the
// host; the host's answer is what the control keeps in the user's stored values,
// and what its state report gives. UI thread only.

#include "platform/lw/api/control.h"

inline constexpr CLSID kSkribSyncSigCtrlClsid = "1762848E-02A8-4746-B68A-65895DB95079"_guid;

struct ISkribSyncSigCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "6C1F4A82-93D5-4E0B-A7E6-2B58C0D91F34"_guid;

  /// Hands the shown state to the host's signature-sync service.
  virtual HRESULT NotifySyncSig() = 0;
  /// The stored state: TRUE without the store, and TRUE (kept) before anything was stored.
  virtual BOOL GetSyncSig() = 0;
  virtual HRESULT SetSyncSig(BOOL sync) = 0;
  /// The state on screen, FALSE until the host tells it.
  virtual BOOL GetShownSyncSig() = 0;

 protected:
  ~ISkribSyncSigCtrl() = default;
};
