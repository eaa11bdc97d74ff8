// The host's route listener for clicks on page items: the host lists it from the
// manifest, so it hears every routed click that no filtered listener took, and
// hands each one back to the route service as handled.

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/route_service.h"
#include "platform/services/skrib_extension_provider.h"

namespace {

template <class Owner>
class RouteListenerSink final : public com::Object<IHostRouteListener>, public detail::OwnerLink<Owner> {
 public:
  using Handler = HRESULT (Owner::*)(IMVData* route, DWORD_PTR cookie, IMVData* node);

  explicit RouteListenerSink(Owner* owner) : detail::OwnerLink<Owner>(owner) {}
  void SetHandler(Handler handler) { on_route_ = handler; }

  HRESULT OnRoute(IMVData* route, DWORD_PTR cookie, IMVData* node) override {
    return this->Forward(on_route_, route, cookie, node);
  }

 private:
  Handler on_route_ = nullptr;
};

}  // namespace

class CPageItemCmdAgent final : public Service<ISkribExtensionProvider> {
 public:
  static constexpr CLSID kClsid = "2AF5B99C-C20E-4F3F-9942-941FF023A44D"_guid;

  HRESULT OnInit() override {
    listener_->SetHandler(&CPageItemCmdAgent::OnCommand);
    return S_OK;
  }
  /// The host asks for the route listener here.
  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (!out) return E_POINTER;
    if (point != IHostRouteListener::kIid || !listener_.get()) return E_NOINTERFACE;
    ComPtr<IHostRouteListener> listener(listener_.get());
    *out = listener.Detach();
    return S_OK;
  }

 private:
  HRESULT OnCommand(IMVData* route, DWORD_PTR cookie, IMVData* node) {
    ComPtr<IMVData> keep_route(route), keep_node(node);  // the service may drop them while it works
    auto routes = Util::Core::GetService<IHostRouteService>();
    if (!routes) return E_FAIL;
    routes->RouteDone(route, cookie, node);
    return S_OK;
  }

  CCallbackSinkHolder<RouteListenerSink<CPageItemCmdAgent>> listener_{this};
};
SKRIB_OBJECT_ENTRY(CPageItemCmdAgent);
