#pragma once
// The same-city page and its head: the page lists the broadcasts of one area
// (code texts "strCountry", "strProvince", "strCity" in its init record); the head
// above its list shows the area and lets the user pick another in the rich area
// window or the area picker. UI thread only.

#include "platform/corekit/callback_key.h"
#include "platform/lw/api/window.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/hall/api/hall_msg_pages.h"

using ISkribGeographyInfoPageCtrl = ISkribHallMsgPageCtrl<"175D2A99-1EE5-4A00-BA52-01073155E831"_guid>;

struct IGeographyPageHeadCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "1D92058D-3BC9-4CBF-BD08-72E996D20D12"_guid;
  /// Hears (0, {area as code texts}) when the user chose an area; no duplicates.
  virtual HRESULT AddAreaChangedCallback(IMVCallbackKey* callback) = 0;
  /// The area shown, as code texts; it becomes the current area and enters the history.
  virtual HRESULT SetArea(std::u16string_view country, std::u16string_view province, std::u16string_view city) = 0;
  virtual HRESULT HideNoMessageNotice(BOOL hide) = 0;
  /// TRUE while the notice that nobody broadcast in the area shows; E_FAIL without out.
  virtual HRESULT IsNoMessageNoticeShown(BOOL* out) = 0;
  virtual HRESULT ClosePicker() = 0;

 protected:
  ~IGeographyPageHeadCtrl() = default;
};
inline constexpr CLSID CLSID_GeographyPageHeadCtrl = "107321F2-CDCF-4292-8C9C-5E12598B23CE"_guid;

/// The window under the head: the current area, the common and hot areas, the
/// areas picked lately, a search box for places and the way to the picker. Raises
/// kGeographyAreaChosen with an area in names form, kGeographyPickerWanted without
/// data, and hides itself after either.
struct IGeographyRichInfoWnd : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "58EE2F66-1BAB-4F27-8D8A-AF25F047524F"_guid;
  /// The area in names form; the same area again changes nothing. Null is ignored.
  virtual HRESULT SetShownArea(IMVData* area) = 0;
  /// Shows (rebuilding the history links) with the top-left at a screen point, or hides.
  virtual HRESULT ShowAt(BOOL show, LONG x, LONG y) = 0;

 protected:
  ~IGeographyRichInfoWnd() = default;
};
inline constexpr CLSID CLSID_GeographyRichInfoWnd = "4A348DF9-8D97-490D-9017-294EB4FF7B11"_guid;
inline constexpr DWORD kGeographyPickerWanted = 0x10002;
