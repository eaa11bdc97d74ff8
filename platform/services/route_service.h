#pragma once
// The host's routing of clicks: a control hands a click to the route service with
// its source and a route type, and the service gives it to the listeners that
// registered for that pair, highest level first, until one answers that it is done.
// A listener registers with the host core under IHostRouteListener, passing its
// filter record ("route", "strRouteType", "level") as the registration's parameter.
// UI thread only.

#include "platform/com/unknown.h"

struct IMVData;

/// Keys of a route listener's filter record (all strings) and of the parameter record.
namespace HostRoute {
inline constexpr char16_t kSource[] = u"route";
inline constexpr char16_t kType[] = u"strRouteType";
inline constexpr char16_t kLevel[] = u"level";
}  // namespace HostRoute

struct IHostRouteListener : IUnknown {
  static constexpr GUID kIid = "D5362940-C114-4911-8EDF-40884CB33B25"_guid;

  /// `route` names the source and type; the listener answers the service with
  /// RouteDone or RoutePass, passing `route` and `cookie` back.
  virtual HRESULT OnRoute(IMVData* route, DWORD_PTR cookie, IMVData* node) = 0;

 protected:
  ~IHostRouteListener() = default;
};

struct IHostRouteService : IUnknown {
  static constexpr GUID kIid = "ABC5EE50-D991-4EE0-A96B-3512397EDBA1"_guid;

  /// Hands a click of `source` to its listeners; `params` carries "strRouteType".
  /// S_FALSE when no listener took it.
  virtual HRESULT Route(LPCWSTR source, IMVData* params, IMVData* node, DWORD reserved) = 0;
  /// The listener handled the click: it goes no further.
  virtual HRESULT RouteDone(IMVData* route, DWORD_PTR cookie, IMVData* node) = 0;
  /// The listener leaves the click to the next one.
  virtual HRESULT RoutePass(IMVData* route, DWORD_PTR cookie, IMVData* node) = 0;

 protected:
  ~IHostRouteService() = default;
};
