#pragma once
// The ids and times of the newest messages of any number of users, for the host
// buddies or a host group's members, over the big-data path. The users still to
// be answered wait in a pending map; each request asks for at most 80 of them,
// smallest uin first, and the callers hear once nothing is left or the server
// answers nobody. The callers' result is the server's own "cResult": 0 on success.

#include "net/api/big_data_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"
#include "timeline/api/uin_time_map.h"

namespace HttpCs0x13eb {

inline constexpr WORD kSubCmd = 0x13eb;
inline constexpr std::size_t kUinsPerRequest = 80;

/// Reasons: the users held already, or the users new to the manager.
inline constexpr BYTE kReasonHeld = 1;
inline constexpr BYTE kReasonNew = 2;
/// Scene flags as the managers ask: the buddies' three places, or the group.
inline constexpr WORD kSceneBuddies = 15;
inline constexpr WORD kSceneGroup = 8;

inline constexpr Key<BYTE> kReason{u"cReason"};
/// A byte in the callers' record, a word on the wire.
inline constexpr Key<BYTE> kContextSceneFlag{u"wSceneFlag"};
inline constexpr Key<WORD> kSceneFlag{u"wSceneFlag"};
inline constexpr Key<DWORD> kGroupId{u"dwGroupId"};
inline constexpr Key<bool> kZimoGroup{u"bZimoGroup"};
/// Per answered user: "dwUin", "cOpType", "dwResv2", "wSceneCount" and "arrMsgInfo".
inline constexpr Key<ComPtr<IMVArray>> kUinInfo{u"arrUinInfo"};
inline constexpr Key<WORD> kUinCount{u"wUinCount"};
inline constexpr Key<BYTE> kOpType{u"cOpType"};
inline constexpr Key<WORD> kSceneCount{u"wSceneCount"};
/// Records of "ddwTweetId", "dwTime", "wSceneFlag" and "dwResv3".
inline constexpr Key<ComPtr<IMVArray>> kMsgInfo{u"arrMsgInfo"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetId"};
inline constexpr Key<std::u16string> kStrBuf{u"wStrBuf"};
inline constexpr Key<std::u16string> kErrInfo{u"wStrErrInfo"};
/// "cOpType" of a user whose newest messages are to be cleared.
inline constexpr BYTE kOpClear = 1;

class CHttpCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  bool DecodeUser(IMVData* user);
};

class CHttpCsJob final : public CSKBigDataBatJob {
 public:
  explicit CHttpCsJob(IMVData* scene);

  /// For the host buddies: those held (kReasonHeld) or new ones (kReasonNew).
  HRESULT FetchMsg(BYTE reason, WORD scene_flag, IMVCallbackKey* callback, DWORD* cookie);
  /// For a group's members (records with "dwUin"; may be null).
  HRESULT FetchGroupMsg(BYTE reason, WORD scene_flag, DWORD group_id, IMVArray* members, IMVCallbackKey* callback,
                        DWORD* cookie);

 protected:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) override;

 private:
  HRESULT InternalFetch(BYTE reason, WORD scene_flag, IMVCallbackKey* callback, DWORD* cookie);
  HRESULT InternalFetchGroup(BYTE reason, WORD scene_flag, DWORD group_id, IMVArray* members, IMVCallbackKey* callback,
                             DWORD* cookie);
  /// The callers' record of a new fetch; also starts the fetch's own result array.
  ComPtr<IMVData> StartFetch(BYTE reason, WORD scene_flag);
  HRESULT SendUinBatch(BYTE reason, WORD scene_flag) { return SendBatch(reason, scene_flag, nullptr); }
  HRESULT SendGroupBatch(BYTE reason, WORD scene_flag, DWORD group_id) {
    return SendBatch(reason, scene_flag, &group_id);
  }
  HRESULT SendBatch(BYTE reason, WORD scene_flag, const DWORD* group_id);
  void CollectReturnedUins(IMVArray* users);

  UinTimeMap pending_;
  ComPtr<IMVArray> results_;
};

}  // namespace HttpCs0x13eb
