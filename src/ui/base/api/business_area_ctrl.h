#pragma once
// One line of operations content for one data type: coloured text runs and links
// with the whole text as tooltip, and a close button. A link opens its address
// (CBusinessAddressParser); closing hides the area and keeps that type closed for
// the rest of the run. Raises 0x10001 {"wDataType"} when it hides itself and 0x10002
// {"bShow": TRUE} when it showed its content. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

struct IMVData;

struct ISkribBusinessAreaCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "54C8DA1C-9774-4D53-8A06-DB7A42EB924D"_guid;
  virtual HRESULT GetDataType(WORD* out) = 0;
  /// E_INVALIDARG outside 1 to 18.
  virtual HRESULT SetDataType(WORD type) = 0;
  /// Shows the runs of an element record ("arrElement"); E_FAIL without text runs.
  virtual HRESULT ShowElements(IMVData* elements) = 0;
  virtual HRESULT HasBeenShown(DWORD* out) = 0;

 protected:
  ~ISkribBusinessAreaCtrl() = default;
};

inline constexpr CLSID CLSID_BusinessAreaCtrl = "1E6A9CA0-FDCA-4F9A-B8F7-D2C1D7370489"_guid;
inline constexpr DWORD kBusinessAreaHiddenEvent = 0x10001;
inline constexpr DWORD kBusinessAreaShownEvent = 0x10002;
/// The shown event's record: TRUE once the area has something to show.
inline constexpr Key<BOOL> kBusinessAreaShown{u"bShow"};

/// Data types that the user closed in this run: their areas show nothing more.
namespace BusinessAreaClosed {
void MarkClosed(WORD type);
bool IsClosed(WORD type);
/// No type closed, as a run starts.
void ForgetAll();
}  // namespace BusinessAreaClosed
