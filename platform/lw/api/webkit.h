#pragma once
// An embedded browser element: a page loads an address, gets cookies and a
// handler, and its script calls named functions of the program synchronously.
//
// Layout tag "webkit". The engine is loaded the first time a control is made;
// where it cannot be loaded the control stays an empty frame, every operation of
// its own answers E_FAIL and nothing crashes.
//
// Page script sees one object, `window.lw`:
//   lw.call(name, arg...)   calls a registered name; returns the handler's result
//                           (a string, a number, a boolean, or undefined when the
//                           handler left it empty)
//   lw.<Name>(arg...)       the same, one function for each registered name
//   lw.hr                   the handler's HRESULT of the last call (negative: failed)
// Strings travel as BSTRs (VT_BSTR), whole numbers as VT_I4 (VT_UI4 above the
// signed range), booleans as VT_BOOL, null and undefined as VT_EMPTY; anything else
// (objects, arrays, fractions) is handed over as its text. The call waits for
// the handler: page script stops until Invoke returns, and a handler may open
// modal windows meanwhile. A name nobody registered answers DISP_E_UNKNOWNNAME
// without reaching the handler.

#include <string>
#include <string_view>

#include "platform/com/dispatch.h"
#include "platform/lw/api/control.h"

inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);

/// Control events of the web-kit control (the record, when any, in lw::webkit_event).
namespace lw::webkit {
/// A document of the main frame finished loading ("strUrl", "bOk").
inline constexpr DWORD kEvtLoadFinished = 0x1305BE4;
/// The page is gone: its renderer ended abnormally ("strUrl"); a reload brings it back.
inline constexpr DWORD kEvtPageLost = 0x1305BE5;

/// Flags of RegisterScriptNames.
inline constexpr DWORD kNamesAllFrames = 1;  // the names answer the script of every frame of the page
}  // namespace lw::webkit

namespace lw::webkit_event {
inline constexpr char16_t kUrl[] = u"strUrl";
inline constexpr char16_t kOk[] = u"bOk";
}  // namespace lw::webkit_event

/// Receives the calls of registered names from page script. UI thread only.
struct ILWWebKitHandler : IUnknown {
  static constexpr GUID kIid = "5E0C7A3D-93B1-4F6E-A2D8-7B14C9E05F21"_guid;
  /// `name` as the script wrote it. `params->rgvarg` holds `params->cArgs`
  /// arguments, the last script argument first (a control made with the layout
  /// attribute scriptargs="inorder" hands them in script order). `params` is
  /// never null; `result` is empty on entry, or null when no result is wanted.
  /// While Invoke runs, ILWWebKit::GetCallerAddress tells who called.
  /// The HRESULT goes back to the script as lw.hr.
  virtual HRESULT Invoke(std::u16string_view name, DISPPARAMS* params, VARIANT* result) = 0;

 protected:
  ~ILWWebKitHandler() = default;
};

struct ILWWebKit : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "0B247C70-101A-4AE8-BA80-A00DA2CC0F35"_guid;

  /// Loads `url`; an empty address shows an empty page.
  virtual HRESULT Navigate(std::u16string_view url) = 0;
  virtual HRESULT Reload() = 0;
  /// Stores a cookie that the requests to `url` send from then on (the next
  /// navigation included). An empty `domain` makes a cookie of `url`'s host only;
  /// an empty `path` means "/".
  virtual HRESULT SetCookie(std::u16string_view url, std::u16string_view name, std::u16string_view value,
                            std::u16string_view domain, std::u16string_view path) = 0;
  /// The control holds the handler until another one is set or it is destroyed.
  virtual HRESULT SetScriptHandler(ILWWebKitHandler* handler) = 0;
  /// Adds `count` callable names (flags: lw::webkit::kNames...). Names already
  /// registered stay; names compare ignoring case. Pages loaded later see them at
  /// once, a page already shown from its next call on.
  virtual HRESULT RegisterScriptNames(const char16_t* const* names, DWORD count, DWORD flags) = 0;
  /// Calls the page's global function `name` with `argc` texts, the first element
  /// the first parameter. The call is queued behind the page's running script;
  /// `result` must be null (a page function's value is not waited for).
  /// E_FAIL when no page is shown, E_INVALIDARG for a result pointer.
  virtual HRESULT CallScriptFunction(std::u16string_view name, DWORD argc, const BSTR* args, VARIANT* result) = 0;
  /// The same without a result.
  virtual HRESULT InvokeScriptFunction(std::u16string_view name, DWORD argc, const BSTR* args) = 0;
  /// While the handler's Invoke runs: the address of the document whose script
  /// made the call, as the engine vouches for it (scheme, host and port; an
  /// empty text for a document without an origin). Outside a call: E_UNEXPECTED.
  virtual HRESULT GetCallerAddress(std::u16string* out) = 0;
  /// The address of the document shown now (empty before the first navigation).
  virtual HRESULT GetUrl(std::u16string* out) = 0;

 protected:
  ~ILWWebKit() = default;
};
