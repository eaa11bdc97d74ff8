#pragma once
// The host's downloader object, one per owner, over the platform's HTTP transfers.

#include "platform/com/com_ptr.h"
#include "platform/services/download_task_mgr.h"

namespace zimo {

class CHostCore;

ComPtr<IMVDownloadTaskMgr> MakeDownloadTaskMgr();

/// Makes the downloader creatable through the core by its class id.
void InstallDownloader(CHostCore& core);

}  // namespace zimo
