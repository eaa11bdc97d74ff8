#pragma once
// A small object through which the host hands the plug-in an area picked in a
// window of its own and reads it back as code texts. The host creates it by its
// class id, asks it (as an extension provider) for the sink of kIid below,
// tells the sink the area in names form, then calls GetSelectedArea. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_extension_provider.h"

inline constexpr CLSID CLSID_MVSkribGeographyAreaService = "08B54204-1075-4915-8D98-5866DB090C89"_guid;

/// Told an area in names form; the province and city may end in their level word,
/// and the country is taken to be China whatever it says.
struct IGeographyAreaSelectEvt : IUnknown {
  static constexpr GUID kIid = "F17C4C57-B42C-46EA-998C-018BE9FEE144"_guid;
  /// E_INVALIDARG for a null record; E_UNEXPECTED once the service is gone.
  virtual HRESULT OnAreaSelected(IMVData* area) = 0;
  /// The host's two further notices of its area window: heard, and without effect (S_OK).
  virtual HRESULT OnAreaEvent2() = 0;
  virtual HRESULT OnAreaEvent3() = 0;

 protected:
  ~IGeographyAreaSelectEvt() = default;
};

struct IGeographyAreaService : IUnknown {
  static constexpr GUID kIid = "1584F07B-E0B6-4603-8A22-1E60E927CBFB"_guid;
  /// The last area told, as code texts in "strCountry", "strProvince" and "strCity"
  /// (all empty before the first). E_INVALIDARG for a null out.
  virtual HRESULT GetSelectedArea(IMVData* out) = 0;

 protected:
  ~IGeographyAreaService() = default;
};
