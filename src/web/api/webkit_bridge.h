#pragma once
// The bridge between a web page's script and the client: the named calls a page of
// the service may make, the pushes and status changes relayed to its script, calls
// between pages, and picture uploads for the page. A base of the pages that hold a
// web-kit control; the page creates the control, hands it over with SetWebKit,
// registers kScriptNames and sets script_handler() before each navigation.
//
// Login keys (GetClientSkey, GetClientKey, GetUserInfo) are answered only to
// documents of the service's own sites: http or https on a host equal to or under
// one of the bundle's cookie domains, or on the site of the page's start address.
// UI thread only.

#include <string>

#include "core/api/events.h"
#include "core/api/export.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/com_ptr.h"
#include "platform/lw/api/webkit.h"

struct IMVCore;
class CSkribWebKitBridge;

namespace webbridge {
/// The names every bridge answers, in the order they are tried.
inline constexpr DWORD kScriptNameCount = 35;
SKRIB_EXPORT extern const char16_t* const kScriptNames[kScriptNameCount];
/// The bundle keys whose texts are the service's cookie domains.
inline constexpr const char16_t* kSiteKeys[] = {u"URL_ZIMO_COM", u"URL_T_ZIMO_COM", u"URL_AUTHGATE_ZIMO_COM"};
}  // namespace webbridge

/// Whether `origin` ("scheme://host[:port]") belongs to the service: http or https on
/// a host equal to or under a cookie domain, or on the site of `start_address`.
SKRIB_EXPORT bool IsServiceOrigin(std::u16string_view origin, std::u16string_view start_address);

/// Builds the web-kit control of layout `path` under `parent`, in the skin named after
/// `core` (the plug-in's when null); E_FAIL when the layout fails or makes no web-kit
/// control.
SKRIB_EXPORT HRESULT CreateXtmlWebKitElement(std::u16string_view path, ILWWebKit** out, ILWElement* parent,
                                             IMVCore* core);

class SKRIB_EXPORT CSkribWebKitBridge {
 public:
  CSkribWebKitBridge();
  virtual ~CSkribWebKitBridge();
  CSkribWebKitBridge(const CSkribWebKitBridge&) = delete;
  CSkribWebKitBridge& operator=(const CSkribWebKitBridge&) = delete;

  /// The handler to give the control; null once the bridge is torn down.
  ILWWebKitHandler* script_handler() const;
  ILWWebKit* webkit() const { return webkit_.get(); }
  void SetWebKit(ILWWebKit* webkit) { webkit_ = webkit; }
  /// The address the page starts on: its site may have the login keys.
  void SetStartAddress(std::u16string address) { start_address_ = std::move(address); }
  /// Registers the names and sets the handler on the control.
  HRESULT PrepareWebKit();

  /// The handler's Invoke: one of kScriptNames (case ignored), else nothing and S_OK.
  HRESULT DispatchScriptCall(std::u16string_view name, DISPPARAMS* params, VARIANT* result);

  // Relays to page script.
  HRESULT OnServerPush(IMVData* push);
  HRESULT OnStatusChange(DWORD kind, DWORD uin, IMVData* record);
  HRESULT OnRecvCrossWebkitCall(BSTR text);

  // Picture uploads for the page.
  HRESULT LocalUploadImage();
  HRESULT CtrlVUploadImage();
  HRESULT ScreenCapture();
  HRESULT StartUploadImage(const std::u16string& path);
  HRESULT OnUploadImageEnd(LONG result, UINT_PTR cookie, IMVData* record);

 protected:
  /// Where the page is shown, for the head-tips' coordinates; the control by default.
  virtual ILWFrame* PageFrame();

 private:
  class Listener;
  friend struct BridgeRows;

  bool KeysAllowed();
  HRESULT CallPage(std::u16string_view function, std::initializer_list<std::u16string> args);

  ComPtr<ILWWebKitHandler> handler_;
  ComPtr<ILWWebKit> webkit_;
  CCallbackSinkHolder<CallbackKeySink<CSkribWebKitBridge>> upload_key_{this};
  ComPtr<Listener> listener_;
  DWORD upload_type_ = 0;
  BOOL cross_sender_ = FALSE;
  std::u16string start_address_;
  bool refusal_logged_ = false;
  Subscription status_events_, cross_calls_, pushes_;
};
