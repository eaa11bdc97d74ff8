#pragma once
// The host's guessing-game stand-in: it opens the game's address in the desktop's browser.

namespace zimo {

class CHostCore;

void InstallGuessComponent(CHostCore& core);

}  // namespace zimo
