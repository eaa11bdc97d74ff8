#pragma once
// The mark on a message page's vertical scroll bar that remembers where the user
// was reading when new messages arrived above: it keeps the row that was at the
// top of the view (by its message's time) and how far it was scrolled past, keeps
// its place as rows come and go, and scrolls the list smoothly back when clicked.
// Raises kReadTagClicked before scrolling back and kReadTagShown once shown, each
// with {"nEvtId": the event id}.

#include "platform/lw/api/control.h"

struct ISkribReadTagCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "C048F0BE-4CB2-43BE-A02D-9DD6DC90EF54"_guid;

  /// The page whose list and scroll bar the mark serves; before OnCreate.
  /// E_INVALIDARG for null.
  virtual HRESULT SetMsgPage(IUnknown* page) = 0;
  /// Moves the mark to the remembered row's place; E_FAIL while not shown.
  virtual HRESULT UpdateTagPosition() = 0;
  /// TRUE remembers the current top row and shows the mark 100 ms later; E_FAIL
  /// at the top of the list or within its first 15 rows. FALSE forgets the place.
  virtual HRESULT MarkReadPosition(BOOL mark) = 0;
  virtual HRESULT GetReadScrollPos(int* out) = 0;
  virtual HRESULT HideReadTag() = 0;

 protected:
  ~ISkribReadTagCtrl() = default;
};

inline constexpr CLSID CLSID_SkribReadTagCtrl = "49718DE6-6338-443A-B35E-ECE3F34CA4C6"_guid;
inline constexpr CLSID CLSID_SkribReadTagDotLineCtrl = "1EECFECB-8148-42A2-8271-32269B111FD2"_guid;
inline constexpr DWORD kReadTagClicked = 0;
inline constexpr DWORD kReadTagShown = 2;
