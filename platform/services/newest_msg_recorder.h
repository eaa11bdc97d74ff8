#pragma once
// An observer of the buddies' newest messages that a host may supply, as a singleton
// whose class id is its interface id: it hears the fetches and their answers, why a
// show test said no, and the buddy list's flag questions. Nothing requires it: every
// caller skips it when it cannot be had. Results are not used.

#include <map>

#include "platform/corekit/mv_data.h"

struct INewestMsgRecorder : IUnknown {
  static constexpr GUID kIid = "670DB64B-3658-4896-83EE-75E6D2E56F70"_guid;

  /// `local`: the fetch is of the buddies held already.
  virtual HRESULT OnFetchBegin(BOOL local) = 0;
  virtual HRESULT OnFetchEnd(BOOL local, HRESULT started) = 0;
  /// May remove or change the users to be asked for before the first request goes.
  virtual HRESULT FilterPending(BOOL local, std::map<DWORD, DWORD>* pending) = 0;
  virtual HRESULT OnFlagsAnswered(BOOL local, LONG result, IMVArray* uins) = 0;
  virtual HRESULT OnFlagsHandled() = 0;
  /// A show test of the buddy or group member `uin` said no, for `reason` (NotShownReason).
  virtual HRESULT ReportNotShownReason(DWORD uin, DWORD reason) = 0;
  /// The host asked for the buddy list's flag object.
  virtual HRESULT TraceFlagQuery() = 0;
  /// The flag properties of `uin` were asked (`timestamp`: of the time kind) and `flag` handed out (may be null).
  virtual HRESULT TraceFlagResult(DWORD uin, BOOL timestamp, IMVData* flag) = 0;
  /// Kept for the host's own use; the plug-in does not call it.
  virtual HRESULT OnReserved() = 0;
  /// A run or a batch of the buddies' fetch chain answered its caller with `result` and `record`.
  virtual HRESULT OnChainEnd(LONG result, IMVData* record) = 0;

 protected:
  ~INewestMsgRecorder() = default;
};
