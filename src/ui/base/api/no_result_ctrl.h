#pragma once
// A list row that stands in for missing content: one of a few fixed explanations,
// some followed by a link to a page where more can be found. It sorts before every
// ordinary row (its sort value is -5).

#include "ui/base/api/item_ctrl.h"

/// The explanations the row can show.
enum class NoResultKind : DWORD {
  kUpdateTimedOut = 0,
  kNobodyFound = 1,    // with a link to the interest-person page
  kNoFriendsMsgs = 2,  // with a link to the search page
  kSystemLimit = 3,
  kNoAtMeMsgs = 4,
  kNoTopicMsgs = 5,
};

struct ISkribNoResultCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "56F7E35E-6831-4544-88F3-41F856A3003F"_guid;
  /// Shows the kind's text; a kind it does not know leaves the text as it was. S_OK.
  virtual HRESULT SetNoResultKind(DWORD kind) = 0;

 protected:
  ~ISkribNoResultCtrl() = default;
};

inline constexpr CLSID CLSID_NoResultCtrl = "E19D8B17-9D80-41A2-B282-111C98A48DDA"_guid;
/// The row's item type and sort value.
inline constexpr DWORD kNoResultItemType = 9;
inline constexpr DWORD kNoResultSortKey = static_cast<DWORD>(-5);
