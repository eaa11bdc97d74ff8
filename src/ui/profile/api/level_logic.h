#pragma once
// The level badge beside a user's name: a small image of the user's microblog level
// that opens the level page on the web when clicked. The level is asked of the
// server once per user and kept in the host's level cache, so that later views of
// the same user show it at once. A member of its view; UI thread only.
//
//   level_.Attach(uin, this);            // the view's layout holds "SkribLevel"
//   level_.SetHostKind(LevelHost::kGuestHeader);

#include <memory>

#include "platform/com/unknown.h"

/// Which view holds the badge; it chooses the click's report and source tag.
enum class LevelHost : DWORD {
  kHeadTip = 0,
  kGuestHeader = 1,
  kUserInfoCard = 2,
  kOwnHeader = 4,
};

class SkribLeveLogic {
 public:
  SkribLeveLogic();
  virtual ~SkribLeveLogic();
  SkribLeveLogic(const SkribLeveLogic&) = delete;
  SkribLeveLogic& operator=(const SkribLeveLogic&) = delete;

  /// Binds the badge "SkribLevel" of `container` (the first time) and shows the
  /// level of `uin`: at once when cached, else after one level request. FALSE
  /// without a container or badge.
  BOOL Attach(DWORD uin, IUnknown* container);
  void SetHostKind(LevelHost kind);
  void SetTipsEnabled(BOOL enabled);
  /// Back to unbound; the next Attach finds the badge again.
  void Detach();

  DWORD uin() const;
  /// The level shown (0 before one is known).
  WORD level() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};
