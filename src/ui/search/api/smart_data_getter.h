#pragma once
// Where the suggestions of a smart list come from, one getter a data type: search
// words and company names from the server (kept for a while, so a text typed
// again is answered at once), places from the table of places (always at once).
// A getter answers its callback with -2 and {"strKey", "arrList" (strings),
// "pSmartDataGetter"}, inside the call or later. UI thread only.

#include "net/api/reply_callback.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"

struct ISkribSmartDataGetter : IUnknown {
  static constexpr GUID kIid = "227B071B-4BF1-4BFE-9DA4-173AB63F29A4"_guid;

  /// Always S_OK; an empty key does nothing.
  virtual HRESULT GetSmartData(BSTR key, ISkribReplyCallback* callback) = 0;
  /// The place ids of a text the place getter has listed (0, 0, 0 for another);
  /// the other getters leave the out values as they are.
  virtual HRESULT GetCityId(BSTR key, DWORD* country, DWORD* province, DWORD* city) = 0;

 protected:
  ~ISkribSmartDataGetter() = default;
};

inline constexpr CLSID CLSID_SearchSmartDataGetter = "167E8D81-2F75-4B82-9E81-B5760C92A9CA"_guid;
inline constexpr CLSID CLSID_CitySmartDataGetter = "84D1F24A-A1BA-4F27-A53A-B6788A003E26"_guid;
inline constexpr CLSID CLSID_CompanySmartDataGetter = "B47F6A5C-A590-422A-A7C1-D928B2434F13"_guid;

namespace SmartDataKey {
inline constexpr Key<std::u16string> kKey{u"strKey"};
inline constexpr Key<ComPtr<IMVArray>> kList{u"arrList"};
inline constexpr char16_t kGetter[] = u"pSmartDataGetter";
}  // namespace SmartDataKey
