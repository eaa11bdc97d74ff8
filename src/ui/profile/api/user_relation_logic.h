#pragma once
// The relation buttons of every view that shows one other user: follow, unfollow,
// unblock, temporary chat and, on the contact card, the special-follow toggle.
// The view's layout holds the controls under fixed names; the logic finds them in
// the container it is attached to, shows the ones that fit the relation and the
// kind of view, sends the requests through the host and keeps the buttons right
// while the relation changes. A member of its view; UI thread only.
//
//   relation_.Attach(uin, RelationScene::kUserCard, this, owner_sink);
//   ...
//   relation_.Detach();

#include <memory>

#include "platform/corekit/callback_key.h"

/// What the view is; it chooses the button rules and the usage reports.
enum class RelationScene : DWORD {
  kUserCard = 0,  // user item cards and people result items
  kHeadTip = 1,
  kGuestHeader = 2,
  kUserInfoCard = 3,
  kContactCard = 4,  // the only view with the special-follow toggle
  kRecommendCard = 7,
  kBlockListItem = 8,
};

/// "sCallBackEvent" of the owner callback.
inline constexpr DWORD kRelationFollowDone = 0x10001;
inline constexpr DWORD kRelationUnfollowDone = 0x10002;
/// The follow group that holds the specially followed users.
inline constexpr WORD kSpecialFollowGroup = 3551;

class CUserRelationLogic {
 public:
  CUserRelationLogic();
  virtual ~CUserRelationLogic();
  CUserRelationLogic(const CUserRelationLogic&) = delete;
  CUserRelationLogic& operator=(const CUserRelationLogic&) = delete;

  /// Binds the controls found in `container` and shows the buttons for `uin`.
  /// FALSE without a container or when a control is missing (a later Attach
  /// searches again). `owner` (may be null) hears (result, {"dwUin",
  /// "sCallBackEvent"}) when a follow or unfollow request ends; the first binding's
  /// owner is kept until Detach. May be called again for another user.
  BOOL Attach(DWORD uin, RelationScene scene, IUnknown* container, IMVCallbackKey* owner);
  /// Back to unbound; withdraws the requests still waiting.
  void Detach();
  /// Shows and hides the controls for the current relation. Always TRUE.
  BOOL UpdateRelationMenuButtons();
  /// The follow action, as if the follow button had been clicked.
  void AddIdol();

  DWORD uin() const;
  /// The shown user is in the special-follow group as far as this object knows.
  BOOL IsSpecialFollow() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};
