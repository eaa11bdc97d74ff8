#pragma once
// Sends local pictures to the picture server: a compressed copy of each, posted as
// a form through at most five HTTP objects at a time, the JSON reply read into the
// caller's own records, and one callback per task when all of its pictures are
// done. UI thread only.

#include <map>
#include <memory>
#include <vector>

#include "net/api/callback_key_table.h"
#include "platform/corekit/mv_string.h"
#include "platform/os/http_download.h"

class CSkribImageUpload final : public CMVHttpDownloadSink {
 public:
  /// At most this many uploads run at once.
  static constexpr std::size_t kMaxHttp = 5;

  CSkribImageUpload();
  ~CSkribImageUpload() override;

  /// E_FAIL for no array; else S_OK and the task id. `key` may be null.
  HRESULT UploadImage(IMVArray* images, IMVCallbackKey* key, DWORD* task_id);
  /// Drops the task without calling anybody back. Always S_OK.
  HRESULT CancelUploadImage(DWORD task_id);

  void OnHttpComplete(CMVHttpDownload* http, DWORD result) override;

 private:
  struct UploadImageTask {
    CMVStringW src_path;
    CMVStringW upload_path;  // the copy that is sent; empty when none could be made
    BYTE upload_type = 0;
    DWORD task_id = 0;
    BYTE index = 0;
  };

  CMVStringW PrepareUploadCopy(const CMVStringW& path) const;
  void UploadNext();
  BOOL InternelUploadImage(CMVHttpDownload* http, const UploadImageTask& task);
  // Counts one more finished picture of the task; completes the task after its last one.
  void FinishPicture(DWORD task_id, LONG result);
  void CompleteTask(DWORD task_id, LONG result);
  CMVHttpDownload* TakeHttp();
  // True when `path` is the source or the copy of a picture still to be sent.
  bool IsInUse(const CMVStringW& path) const;

  std::vector<std::pair<std::unique_ptr<CMVHttpDownload>, BYTE>> http_pool_;
  DWORD next_task_id_ = 1;
  std::map<DWORD, ComPtr<IMVArray>> task_arrays_;
  std::map<DWORD, DWORD> finished_;
  std::map<DWORD, std::unique_ptr<UploadImageTask>> pending_;
  std::map<CMVHttpDownload*, std::unique_ptr<UploadImageTask>> running_;
  CCallbackKeyTable waiting_;
};

/// Reads the picture server's JSON reply file into `*reply`; the file is removed.
/// FALSE when it is unreadable (the keys read before the fault stay in the record).
BOOL ParseUploadReplyFile(const CMVStringW& path, IMVData** reply);
