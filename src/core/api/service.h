#pragma once
// The base of the plug-in's services: the host creates one on its first look-up,
// calls OnInit, and OnExit once at shut-down.
//
//   struct IPraiseMarks : ISkribService { using Parent = ISkribService; ... };
//   class CPraiseMarks final : public Service<IPraiseMarks, ISkribMsgMgrEvt> { ... };
//
// The first interface extends ISkribService; IDispatch and IProvideClassInfo are
// answered and do nothing. Further interfaces (listeners, as a rule) may follow.

#include "core/api/events.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/services/skrib_service.h"

template <class I, class... More>
class Service : public com::Object<com::Dispatch<I>, com::NoClassInfo, More...> {
 public:
  static_assert(com::MatchesChain<I>(ISkribService::kIid), "a service's first interface extends ISkribService");

  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override { return S_OK; }
};
