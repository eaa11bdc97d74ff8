#pragma once
// The host's downloader object, one per owner, over the platform's HTTP transfers.

#include "platform/com/com_ptr.h"
#include "platform/services/downloader.h"

namespace zimo {

class CHostCore;

ComPtr<IMVDownloader> MakeDownloader();

/// Makes the downloader creatable through the core by its class id.
void InstallDownloader(CHostCore& core);

}  // namespace zimo
