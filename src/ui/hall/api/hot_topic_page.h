#pragma once
// The hot topics of the moment, fifteen a page with the number of messages of
// each, under a pager. A topic opens its page, or a search for its words when the
// topic says so. The page manager makes it for the hot topics' page type.
// UI thread only.

#include "platform/lw/api/control.h"

struct ISkribHotTopicListPage : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "1A96939C-B347-43C1-A0E5-9F7E433FAF42"_guid;
  /// TRUE starts again from the first page; FALSE does nothing while online. Offline
  /// the rows go and the offline tip shows.
  virtual HRESULT Reload(BOOL reload) = 0;

 protected:
  ~ISkribHotTopicListPage() = default;
};
inline constexpr CLSID CLSID_HotTopicListPageCtrl = "FD43FC9E-CB3F-4C22-92D6-14AA19C21D42"_guid;

struct ISkribHotTopicItem : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "428BCFC4-9B80-4FE2-8C8C-D37963BA271D"_guid;
  /// The topic's row: its id, name, search words, message count and kind (0 opens
  /// its page, 1 a search for its words).
  virtual HRESULT SetTopic(UINT64 id, std::u16string_view name, std::u16string_view words, DWORD msgs, BYTE type) = 0;

 protected:
  ~ISkribHotTopicItem() = default;
};
inline constexpr CLSID CLSID_HotTopicListItem = "C0B8E4E5-1D83-4D70-A8EE-194193EDF2E0"_guid;
