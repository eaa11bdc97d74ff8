#pragma once
// The host's file downloader: one object per owner, made through the core with
// IMVDownloader::kIid as both class and interface id. Tasks are created, then
// started; each started task ends in exactly one OnDownloadComplete on the UI
// thread, later, never inside StartTask.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

/// Receives the downloader's events. Only the completion carries a contract; the
/// others report progress and may be ignored.
struct IMVDownloadSink : IUnknown {
  static constexpr GUID kIid = "5B0E7C21-4F3A-4D6E-9A41-2C7D8E9F0A13"_guid;

  virtual HRESULT OnTaskStart(DWORD task_id) = 0;
  virtual HRESULT OnTaskProgress(DWORD task_id, UINT64 done, UINT64 total) = 0;
  virtual HRESULT OnTaskCancel(DWORD task_id) = 0;
  /// `error` 0 and 1 mean the file at `path` was downloaded; any other value is a
  /// failure and `path` is empty. The receiver sets `*handled` to TRUE.
  virtual HRESULT OnDownloadComplete(DWORD task_id, BSTR url, BSTR path, DWORD error, BOOL* handled) = 0;

 protected:
  ~IMVDownloadSink() = default;
};

struct IMVDownloader : IUnknown {
  static constexpr GUID kIid = "FE4A5C5F-9A70-4773-AD56-A0CBAF92A62C"_guid;

  /// A new task for `url`; `flags` and `reserved` are 0. E_INVALIDARG for an empty URL.
  virtual HRESULT CreateTask(BSTR url, DWORD flags, DWORD reserved, DWORD* task_id) = 0;
  /// A named value of a finished task as text. "Errorno": "0" for a plain answer,
  /// "-11113" when the server answered that it has nothing (status 204).
  virtual HRESULT GetTaskValue(DWORD task_id, BSTR name, BSTR* value) = 0;
  virtual HRESULT SetSink(IMVDownloadSink* sink) = 0;
  /// E_INVALIDARG for an unknown task, E_FAIL when the transfer cannot start.
  virtual HRESULT StartTask(DWORD task_id) = 0;
  /// Drops a task; a running one ends without a completion.
  virtual HRESULT CancelTask(DWORD task_id) = 0;

 protected:
  ~IMVDownloader() = default;
};
