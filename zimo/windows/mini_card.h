#pragma once
// The host's mini card: a small card over a buddy of the buddy list, opened when the
// pointer rests on his row, with his picture, name and signature. The extension
// managers add the card icon (shown, clicked and reported through the card-icon point,
// with the host's own icon as provider), a banner line (text, picture, click) and a
// block made under the card, and the entries of the mini-card entry point at its foot.
// His name opens his personal card. The card closes when the pointer has left both the
// row and the card for a moment,
// when another buddy's card opens, and with the main panel. UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

namespace zimo {

class CHostCore;

class MiniCard {
 public:
  /// How long the pointer may be away from row and card before the card closes.
  static constexpr DWORD kCloseDelayMs = 400;

  /// `open_profile` (may be empty) opens the buddy's personal card from his name.
  using ProfileOpener = std::function<void(DWORD uin, const std::u16string& name, const std::u16string& signature)>;
  MiniCard(CHostCore* core, ProfileOpener open_profile);
  ~MiniCard();
  MiniCard(const MiniCard&) = delete;
  MiniCard& operator=(const MiniCard&) = delete;

  /// Shows the card of `uin` (named `name`, with `signature`) with its top left at a
  /// screen point; another buddy's card closes first. False when the skin lacks it.
  bool Open(DWORD uin, std::u16string name, std::u16string signature, POINT at);
  void Close();
  bool IsOpen() const;
  ILWWindow* window() const;
  DWORD uin() const;
  /// The newest message's time the banner's extension gave (0: nothing new to tell).
  DWORD time_stamp() const;

  /// The pointer left the buddy's row: the card closes unless the pointer comes onto it.
  void RowLeft();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zimo
