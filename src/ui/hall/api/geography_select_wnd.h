#pragma once
// The area picker: three dependent lists (country, province, city) in a small
// window. Open it with an area in names form; when the user confirms, it raises
// kGeographyAreaChosen on itself with the chosen area in names form. Closing by
// any other way tells nothing. Keep one and open it again. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/window.h"

inline constexpr CLSID CLSID_GeographySelectWnd = "B44E3BCB-19CE-4C22-89C3-4981C1661F21"_guid;
/// Raised with "strCountry", "strProvince", "strCity" (names; an unchosen level is empty).
inline constexpr DWORD kGeographyAreaChosen = 0x10001;

struct IGeographySelectWnd : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "B8A524A0-3394-449D-B87E-CE609201CDAB"_guid;

  /// Fills the lists for the area and selects it as far as the table knows it;
  /// E_INVALIDARG for null.
  virtual HRESULT SetInitialArea(IMVData* area) = 0;
  /// FALSE lists cities also under the provinces that are cities themselves.
  virtual HRESULT SetExcludeCityRule(BOOL on) = 0;
  /// Shows the window with its top-left at a screen point.
  virtual HRESULT ShowAt(LONG x, LONG y) = 0;

 protected:
  ~IGeographySelectWnd() = default;
};

/// A new picker, created and ready to show; null when its layout cannot be built.
ComPtr<IGeographySelectWnd> CreateGeographySelectWnd(ILWFrame* owner, IMVData* area);
