#pragma once
// HTTP transfers: a GET whose body goes to a file, and a multipart form upload whose
// reply goes to a file. One transfer at a time per object; it ends in exactly one
// OnHttpComplete on the UI thread, later, never inside the call that started it,
// unless it is cancelled (then nothing more is called). The reply file replaces its
// target in one step when the transfer succeeds; a failed one leaves no file.
//
//   http_.ResetFormData();
//   http_.AddFormData(u"Cmd", u"1");
//   http_.SetUIInterface(this);
//   if (!http_.UploadFormData(url, u"SkribImage", u"OSRoot:/home/me/a.jpg")) ...

#include <memory>
#include <string>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

class CMVHttpDownload;

/// Completion codes: 0 and 1 mean the transfer is done and the reply file is there.
enum MVHttpResult : DWORD {
  kHttpDone = 0,          // status 200
  kHttpDoneOther = 1,     // another 2xx status
  kHttpNoConnection = 3,  // the host could not be reached or the connection broke
  kHttpTimedOut = 4,      // nothing moved for the time-out
  kHttpStatusError = 5,   // the server answered with a status that is not 2xx
  kHttpFileError = 6,     // the reply could not be written or the upload file read
};

/// Receives the events of the transfers it is given to. A sink that is destroyed
/// first is never called again.
class COREKIT_EXPORT CMVHttpDownloadSink {
 public:
  CMVHttpDownloadSink();
  virtual ~CMVHttpDownloadSink();
  CMVHttpDownloadSink(const CMVHttpDownloadSink&) = delete;
  CMVHttpDownloadSink& operator=(const CMVHttpDownloadSink&) = delete;

  virtual void OnConnecting(CMVHttpDownload* http) {}
  virtual void OnConnected(CMVHttpDownload* http) {}
  /// The reply's head arrived; `total` is 0 when the server gave no length.
  virtual void OnDownloadStart(CMVHttpDownload* http, UINT64 total) {}
  virtual void OnProgress(CMVHttpDownload* http, UINT64 done, UINT64 total) {}
  virtual void OnHttpComplete(CMVHttpDownload* http, DWORD result) {}
  virtual void OnRedirected(CMVHttpDownload* http, const std::u16string& url) {}
  /// Comes just before a failed completion.
  virtual void OnError(CMVHttpDownload* http, DWORD result) {}

 private:
  friend class CMVHttpDownload;
  std::shared_ptr<int> alive_;
};

class COREKIT_EXPORT CMVHttpDownload {
 public:
  /// A transfer is given up when nothing moves for this long (ms).
  static constexpr DWORD kDefaultTimeoutMs = 30'000;

  CMVHttpDownload();
  /// Cancels a running transfer.
  ~CMVHttpDownload();
  CMVHttpDownload(const CMVHttpDownload&) = delete;
  CMVHttpDownload& operator=(const CMVHttpDownload&) = delete;

  void SetUIInterface(CMVHttpDownloadSink* sink);
  /// Whether the object keeps the cookies servers set and sends them back (on by
  /// default). Off, only a "Cookie" header given with AddInfo goes.
  void SetWithCookie(BOOL with_cookie);
  void SetTimeout(DWORD ms);

  /// Adds a request header. FALSE for a name that is not a token or a value with a
  /// line break, so that outside text cannot add headers.
  BOOL AddInfo(LPCWSTR name, LPCWSTR value);
  void ClearRequestHeader();
  /// Adds a text field of the form, in order.
  BOOL AddFormData(LPCWSTR name, LPCWSTR value);
  void ResetFormData();

  /// GET `url` (http or https) into `file` (a host path; folders are made), or into a
  /// new ".tmp" file under "GlobalSysTemp:" when `file` is null. FALSE when it could
  /// not start: busy, a bad URL, no place for the file.
  BOOL Download(LPCWSTR url, LPCWSTR file = nullptr);
  /// POSTs the form fields and the file at `file_path` (a host path) as the part
  /// `file_part`; the reply goes to a new ".tmp" file. FALSE when it could not
  /// start, also when the file cannot be read.
  BOOL UploadFormData(LPCWSTR url, LPCWSTR file_part, LPCWSTR file_path);
  /// Stops the running transfer without a callback; the object can start again.
  void CancelDownload();

  BOOL IsBusy() const;
  /// The host path of the last finished transfer's reply file; empty before one.
  std::u16string GetDownloadedFilePath() const;
  /// The HTTP status of the last reply; 0 when none came.
  DWORD GetStatusCode() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
