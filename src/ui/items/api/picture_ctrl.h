#pragma once
// One picture of a message at the size its owner gives: the cached picture, or a
// placeholder with a downloading mark until it arrives at the first paint, or the
// failed look. A click raises kPictureClicked; the close button, a failed
// download and a picture command carried out raise kPictureClosed. A right click
// offers the picture commands. Set address, size and ids, then Reload. UI thread.

#include "platform/com/bstr.h"
#include "platform/lw/api/control.h"

inline constexpr DWORD kPictureClicked = 0x10001;
inline constexpr DWORD kPictureClosed = 0x10002;

/// The top panel is never wider than this.
inline constexpr int kPicturePanelMaxWidth = 281;

struct ISKPictureCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "54599A28-8153-4950-9D84-54E592CAD6ED"_guid;

  /// E_FAIL without `url`.
  virtual HRESULT GetUrl(BSTR* url) = 0;
  virtual HRESULT SetUrl(LPCWSTR url) = 0;
  /// The size Reload gives the control.
  virtual HRESULT GetPictureSize(int* width, int* height) = 0;
  virtual HRESULT SetPictureSize(int width, int height) = 0;
  virtual HRESULT GetMsgId(UINT64* id) = 0;
  virtual HRESULT SetMsgId(UINT64 id) = 0;
  /// Kept for the owner; the control does not use it.
  virtual HRESULT GetUserValue(DWORD* value) = 0;
  virtual HRESULT SetUserValue(DWORD value) = 0;
  virtual HRESULT SetPanelSize(int width, int height) = 0;
  /// Applies the size and shows the picture, or fetches it at the next paint.
  virtual HRESULT Reload() = 0;

 protected:
  ~ISKPictureCtrl() = default;
};

inline constexpr CLSID CLSID_SKPictureCtrl = "11D4AB48-059B-4D66-8F9B-CA6F275ED30D"_guid;
