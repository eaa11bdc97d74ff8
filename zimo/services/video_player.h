#pragma once
// The host's video player stand-in: it "plays" a video by handing its address to the
// desktop, and opens a video's page the same way.

namespace zimo {

class CHostCore;

void InstallVideoPlayer(CHostCore& core);

}  // namespace zimo
