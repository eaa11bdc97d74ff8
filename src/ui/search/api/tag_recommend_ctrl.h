#pragma once
// The panel in which users choose tags for themselves: the recommended tags of
// server configuration file 5, one category a page, and an edit for a tag of
// their own. It keeps its own list of the user's tags for the limits (ten tags,
// none twice, a bounded length) and raises 0x10001 {"strTagContent"} for each tag
// taken; the owner keeps the tags and tells it of one removed elsewhere. 0x10002
// says the first page shows, or that there is no configuration. UI thread only.

#include <string_view>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

struct ISkribTagRecommendCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "FA2432D3-A733-4248-B701-EEDE1D157F8A"_guid;

  virtual HRESULT GetCurPage(DWORD* out) = 0;
  /// Only stores the number.
  virtual HRESULT SetCurPage(DWORD page) = 0;
  /// A copy becomes the panel's list; E_FAIL for null.
  virtual HRESULT SetMyTagList(IMVArray* tags) = 0;
  virtual HRESULT ShowFirstPage() = 0;
  /// E_FAIL for an empty text.
  virtual HRESULT RemoveMyTag(std::u16string_view text) = 0;

 protected:
  ~ISkribTagRecommendCtrl() = default;
};

inline constexpr CLSID CLSID_SkribTagRecommendCtrl = "F2B6F29E-FA08-45B7-B932-26949E86364F"_guid;
inline constexpr DWORD kTagRecommendTaken = 0x10001;
inline constexpr DWORD kTagRecommendFirstPage = 0x10002;
inline constexpr Key<std::u16string> kTagRecommendText{u"strTagContent"};
