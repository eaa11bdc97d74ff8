#pragma once
// The page of the topics the user follows, page by page, and its rows. UI thread only.

#include "platform/lw/api/control.h"

struct IMyTopicListPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "917CD91C-9ED5-42B3-846B-6FC14487784E"_guid;

 protected:
  ~IMyTopicListPageCtrl() = default;
};

/// Raised by a row with {"u64TopicId"}: the topic was followed, or unfollowed.
inline constexpr DWORD kTopicRowFollowed = 0x10001;
inline constexpr DWORD kTopicRowUnfollowed = 0x10002;

struct ITopicListItem : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "080936FF-DD9A-4044-AD60-78D00BCA6B8D"_guid;

  /// Shows one topic; `name` is shown and opened as given, without surrounding blanks.
  virtual HRESULT Init(UINT64 topic_id, LPCWSTR name, DWORD fans, DWORD msgs, BOOL followed) = 0;

 protected:
  ~ITopicListItem() = default;
};

inline constexpr CLSID CLSID_MyTopicListPageCtrl = "210FC799-34A3-4424-B842-448C9D6ADB84"_guid;
inline constexpr CLSID CLSID_TopicListItem = "E9E67B1C-4C48-440F-8378-75487B36D634"_guid;
