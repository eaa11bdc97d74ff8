#pragma once
// The host's row of channel tabs with a button that folds the row away. Made
// through the host core by kIid, then OnCreate(parent, null). UI thread only.
//
// Raises, to the listeners advised on it:
//   kChannelTabChosen  {"strContent": the tab's text} when the user picks a tab
//   kChannelTabFolded  {"bHiddenClassify": TRUE folded, FALSE open} on the fold button
//   kChannelTabListenAll  (no record) on the listen-all button, which shows only when asked for

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

struct IChannelTabCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "BA501B21-85A5-45DF-BFE7-DAE6AE0ABDD6"_guid;

  /// One tab a text of `texts` (strings), `selected` pushed; raises nothing.
  /// E_INVALIDARG without texts.
  virtual HRESULT SetItems(IMVArray* texts, DWORD selected) = 0;
  /// Hides (TRUE, the start) or shows the listen-all button at the row's end.
  virtual HRESULT SetListenAllHidden(BOOL hidden) = 0;
  virtual HRESULT EnableListenAll(BOOL enable) = 0;
  /// The text of the pushed tab; empty when none is.
  virtual HRESULT GetSelectedText(std::u16string* out) = 0;

 protected:
  ~IChannelTabCtrl() = default;
};

inline constexpr DWORD kChannelTabChosen = 0x10001;
inline constexpr DWORD kChannelTabFolded = 0x10002;
inline constexpr DWORD kChannelTabListenAll = 0x10003;
inline constexpr Key<std::u16string> kChannelTabContent{u"strContent"};
inline constexpr Key<BOOL> kChannelTabHidden{u"bHiddenClassify"};
