#pragma once
// The upload of the own new head: one at a time, a form signed with the session's
// keys, sent to the head server's address from the server configuration; its JSON
// answer names the new head's URL.

#include "net/api/callback_key_list.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_string.h"
#include "platform/os/http_download.h"

namespace heads {

class CHeadUploader final : public CMVHttpDownloadSink {
 public:
  CHeadUploader() = default;
  ~CHeadUploader() override;

  /// E_PENDING while an upload is under way; E_FAIL when it cannot start. The sink
  /// hears (result, record): "strHeadUrl" on success, "strFailPrompt" on a refusal.
  HRESULT Upload(BSTR path, ISkribReplyCallback* sink);
  /// The waiting sink is released unheard and the transfer is stopped.
  void Cancel();

  void OnHttpComplete(CMVHttpDownload* http, DWORD result) override;

 private:
  BOOL Start(const CMVStringW& path);

  CMVHttpDownload http_;
  CCallbackKeyList waiters_;
};

/// The answer of the head server in the reply file: "RetCode", "RetMsg", "RetUrl"
/// (strings). FALSE when the file cannot be read or is no JSON object; the file is
/// removed in every case.
BOOL ReadHeadUploadReply(const CMVStringW& path, IMVData** reply);

}  // namespace heads
