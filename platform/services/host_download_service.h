#pragma once
// The host's shared download service: it fetches a URL into a file named by the
// caller and reports the end of every started task, later and on the UI thread,
// never inside the call that started it. A stopped task reports nothing more.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/corekit/mv_data.h"

/// The download parameters: what to fetch and the plain file-system path to write.
inline constexpr Key<std::u16string> kDownloadUrl{u"strUrl"};
inline constexpr Key<std::u16string> kDownloadFileName{u"strFileName"};

/// The record class of the parameters, made through the core by this id as class and interface.
inline constexpr GUID kDownloadParamsId = "2C3F29CA-F983-4897-A545-2221773BC5A6"_guid;

/// Told about one task. Only the completion carries a contract.
struct IHostDownloadTaskCallback : IUnknown {
  static constexpr GUID kIid = "71894992-C09F-41E3-9553-BCBBFE8B30F4"_guid;

  virtual HRESULT OnTaskCreated(UINT64 task_id) = 0;
  virtual HRESULT OnTaskStarted(UINT64 task_id) = 0;
  virtual HRESULT OnTaskProgress(UINT64 task_id, UINT64 done, UINT64 total) = 0;
  /// `error` 0: the file is there. Anything else: it is not.
  virtual HRESULT OnTaskComplete(UINT64 task_id, DWORD error) = 0;
  virtual HRESULT OnTaskRemoved(UINT64 task_id) = 0;

 protected:
  ~IHostDownloadTaskCallback() = default;
};

/// Error codes of OnTaskComplete.
inline constexpr DWORD kDownloadOk = 0;
inline constexpr DWORD kDownloadFailed = 1;

struct IHostDownloadService : IUnknown {
  static constexpr GUID kIid = "68417284-BE35-416B-A616-DA6BEA60AF6F"_guid;

  /// Fetches `url` into `file` (a host path) with no callback; S_OK when it started.
  virtual HRESULT StartDownload(BSTR url, BSTR file) = 0;
  /// Starts a task for the parameters record; a negative result means nothing started
  /// and nothing will be reported. `app` and `version` name the caller for the host.
  virtual HRESULT StartDownloadEx(DWORD app, WORD version, IMVData* params, IHostDownloadTaskCallback* callback,
                                  UINT64* task_id) = 0;
  /// Stops a task; E_INVALIDARG for one that is not running.
  virtual HRESULT StopDownloadTask(UINT64 task_id) = 0;

 protected:
  ~IHostDownloadService() = default;
};
