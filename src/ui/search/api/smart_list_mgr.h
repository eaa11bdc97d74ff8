#pragma once
// The one list of suggestions that drops down under an edit box while the user
// types search words (data type 1), places (2) or company names (3). The box
// asks for a text, places the list when told its rows are filled, hands it every
// key first and hides it when it loses the focus. Its callback hears, with -2:
//   {"cType": 1, "strKey", "cDataType"}        the rows for that text are filled;
//   {"cType": 2, "strSelectKey", "bFireSearch"} a row was moved to (FALSE) or
//                                               chosen (TRUE); past the ends, the typed text.
// For places the listeners of ISkribCitySelectEvt hear the ids of the place meant.
// A service of the plug-in that is the list's window itself; UI thread only.

#include "net/api/reply_callback.h"
#include "platform/com/bstr.h"
#include "platform/lw/api/window.h"
#include "platform/services/skrib_service.h"

struct ISkribSmartListMgr : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "C7CB5394-9C48-4DFD-B894-4588BB58B04E"_guid;

  /// An empty key, type 0 or no callback hides the list; a type other than 1 to 3 is ignored.
  virtual HRESULT RequestSmartList(BSTR key, BYTE data_type, ISkribReplyCallback* callback) = 0;
  /// Shows the filled rows at x, y (screen), `width` wide; nothing while no row is filled.
  virtual HRESULT ShowAt(ILWFrame* owner, LONG x, LONG y, LONG width) = 0;
  /// TRUE hides at once; FALSE 50 ms later unless the focus is then in the list.
  virtual HRESULT Hide(BOOL now) = 0;
  virtual HRESULT IsShown(BOOL* out) = 0;
  /// Up, Down and Enter while the list shows; *handled TRUE when the list took the key.
  virtual HRESULT HandleKey(DWORD key, BOOL* handled) = 0;
  /// The list's window: this object, its layout built on first use.
  virtual HRESULT GetWindow(ILWWindow** out) = 0;

 protected:
  ~ISkribSmartListMgr() = default;
};

/// Tells which place the user means in a place box: three location ids, 0 for none.
struct ISkribCitySelectEvt : IUnknown {
  static constexpr GUID kIid = "14FEC5AF-6210-47A5-A081-78E150E49B2F"_guid;
  virtual HRESULT OnSelectCity(DWORD country, DWORD province, DWORD city) = 0;

 protected:
  ~ISkribCitySelectEvt() = default;
};

inline constexpr BYTE kSmartDataSearchWords = 1;
inline constexpr BYTE kSmartDataCities = 2;
inline constexpr BYTE kSmartDataCompanies = 3;

namespace SmartListKey {
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<std::u16string> kKey{u"strKey"};
inline constexpr Key<BYTE> kDataType{u"cDataType"};
inline constexpr Key<std::u16string> kSelectKey{u"strSelectKey"};
inline constexpr Key<BOOL> kFireSearch{u"bFireSearch"};
}  // namespace SmartListKey
inline constexpr BYTE kSmartListFilled = 1;
inline constexpr BYTE kSmartListSelection = 2;
