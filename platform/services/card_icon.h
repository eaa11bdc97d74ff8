#pragma once
// The icons of the host's contact cards (the mini card and the personal card) that
// extensions offer. For each of the first eight operations the host passes its own
// default object (the provider, an IHostCardIcon whose own provider argument is null)
// and a handled flag; an extension that answers sets *handled TRUE, and may ask the
// provider for the host's default. UI thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"

struct IHostCardIcon : IUnknown {
  static constexpr GUID kIid = "C93CD906-1A17-4317-A959-AD4110FBD8C1"_guid;

  /// Whether the icon of `uin` shows; *show comes in as the host would have it.
  virtual HRESULT ShowIcon(IUnknown* provider, DWORD uin, DWORD unread, BOOL* show, BOOL* handled) = 0;
  /// The icon's picture and tip.
  virtual HRESULT GetIconTexture(IUnknown* provider, DWORD uin, DWORD unread, BSTR* out, BOOL* handled) = 0;
  virtual HRESULT GetIconTip(IUnknown* provider, DWORD uin, DWORD unread, BSTR* out, BOOL* handled) = 0;
  /// The pointer entered or left the icon.
  virtual HRESULT OnIconEnter(IUnknown* provider, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) = 0;
  virtual HRESULT OnIconLeave(IUnknown* provider, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) = 0;
  /// A click on the icon; `context` holds "dwUin" and "VasType" (1 the mini card, 2 the personal card).
  virtual HRESULT OnIconClick(IUnknown* provider, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) = 0;
  /// The icon was shown; `context` as for a click.
  virtual HRESULT OnIconShown(IUnknown* provider, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) = 0;
  virtual HRESULT OnIconRightClick(IUnknown* provider, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) = 0;
  /// Whether the extension keeps the icon's place on both cards; both TRUE for the plug-in.
  virtual HRESULT GetIconPlaces(DWORD reserved1, DWORD reserved2, BOOL* mini_card, BOOL* personal_card) = 0;

 protected:
  ~IHostCardIcon() = default;
};

/// Whether a buddy has a newest microblog message, for the personal card.
struct IHostNewestQuery : IUnknown {
  static constexpr GUID kIid = "855CDA1F-B7BB-4F14-8CDE-5BED23B29B8B"_guid;

  virtual HRESULT HasNewestMsg(DWORD uin, BOOL* out) = 0;

 protected:
  ~IHostNewestQuery() = default;
};

namespace HostExtPoint {
/// The banner line and microblog block of the mini card.
inline constexpr GUID kMiniCardBanner = "31728033-C04B-4676-A89E-74EB83F001C5"_guid;
/// Entries under the mini card.
inline constexpr GUID kMiniCardEntry = "113C79DA-B084-48A9-9D0A-2DE281C6D7F3"_guid;
}  // namespace HostExtPoint

/// "VasType" of a card icon's context.
namespace CardKind {
inline constexpr DWORD kMiniCard = 1;
inline constexpr DWORD kPersonalCard = 2;
}  // namespace CardKind
