#pragma once
// What the host's windows hear of the buddies' and groups' newest messages. The
// plug-in fires the two updates; the host integration fires the other two itself.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"

struct ISkribBuddyNewestEvt : IUnknown {
  static constexpr GUID kIid = "45A44999-D645-4727-B584-7808528E03C8"_guid;

  /// The newest messages of these buddies (DWORD uins) were recorded; `reserved` is 0.
  virtual HRESULT OnNewestMsgUpdate(IMVArray* uins, int reserved) = 0;
  virtual HRESULT OnImagePreviewDownloadComplete(BYTE result, BSTR image_url, BSTR preview_path) = 0;
  virtual HRESULT OnSkribClicked(DWORD uin, DWORD time) = 0;
  /// The newest messages of these members of a host group (0 when not known) were fetched.
  virtual HRESULT OnGroupMsgUpdate(IMVArray* uins, int reserved, DWORD group_id) = 0;

 protected:
  ~ISkribBuddyNewestEvt() = default;
};

/// The buddies' records as the host's windows read them.
namespace NewestKey {

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetId"};
/// The same id as the groups' records and the deletions spell it.
inline constexpr Key<UINT64> kTweetID{u"ddwTweetID"};
inline constexpr Key<WORD> kSceneFlag{u"wSceneFlag"};
inline constexpr Key<BYTE> kReplyFlags{u"cReplyFlags"};
inline constexpr Key<ComPtr<IMVArray>> kForBuddyList{u"arrNewestForBuddyList"};
inline constexpr Key<ComPtr<IMVArray>> kForMiniCard{u"arrNewestForMiniCard"};
inline constexpr Key<ComPtr<IMVArray>> kForChat{u"arrNewestForAIO"};
inline constexpr Key<ComPtr<IMVArray>> kForGroup{u"arrNewestForZimoGroup"};
inline constexpr Key<ComPtr<IMVArray>> kMsgIdAndTime{u"arrMsgIdAndTime"};

/// Scene bits of "wSceneFlag".
inline constexpr WORD kSceneMiniCard = 1;
inline constexpr WORD kSceneBuddyList = 2;
inline constexpr WORD kSceneChat = 4;
inline constexpr WORD kSceneGroup = 8;

}  // namespace NewestKey
