#pragma once
// When the user really sees the microblog: the host's main window shown, the tab in
// front, the user back online. Asks the current home or @me page for its first
// update once per run, and keeps the marks that pages set. A plug-in service; UI thread.

#include "platform/services/skrib_service.h"

struct ISkribManualUpdateInfo : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "28F61955-190A-4C1C-B959-D43843323617"_guid;

  /// Follows the host's main window from now on; S_OK at once when it does already.
  /// E_FAIL without the frame manager, its frame or the main window.
  virtual HRESULT AttachMainFrame() = 0;
  /// Runs the state update as a start would.
  virtual HRESULT TriggerUpdate() = 0;
  virtual HRESULT MarkPage(int page_type, BOOL mark) = 0;
  virtual HRESULT IsPageMarked(int page_type, BOOL* out) = 0;
  /// What made the next page update: read by the pages when they update.
  virtual HRESULT SetTriggerUpdateReason(DWORD reason) = 0;
  virtual HRESULT GetTriggerUpdateReason(DWORD* out) = 0;

 protected:
  ~ISkribManualUpdateInfo() = default;
};

/// The service with a reference; FALSE (and *out untouched) while it does not run.
BOOL GetManualUpdateInfo(ISkribManualUpdateInfo** out);
