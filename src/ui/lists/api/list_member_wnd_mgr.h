#pragma once
// The windows in which the signed-in user manages a named list's members: one
// window a list, at most ten at a time. A service of the plug-in; UI thread only.

#include "core/api/core.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

struct IListMemberWndMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "2AFF04DF-7821-4EC0-B7B0-CFD94FD6D257"_guid;
  static constexpr GUID kClsid = "240743D9-260D-4553-97AC-45637EB6413C"_guid;

  /// Brings the list's window to the front, or opens one; `init` carries "ddwListId". S_OK.
  virtual HRESULT OpenListMemberWnd(UINT64 list_id, IMVData* init) = 0;

 protected:
  ~IListMemberWndMgr() = default;
};

/// The member window service, or null.
inline ComPtr<IListMemberWndMgr> GetListMemberWndMgr() { return Util::Core::GetService<IListMemberWndMgr>(); }

/// Opens the member window of the list; nothing while the service is missing.
inline void OpenListMemberWnd(UINT64 list_id) {
  ComPtr<IListMemberWndMgr> windows = GetListMemberWndMgr();
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  if (!windows || !init) return;
  init->Set(Key<UINT64>{u"ddwListId"}, list_id);
  windows->OpenListMemberWnd(list_id, init.get());
}
