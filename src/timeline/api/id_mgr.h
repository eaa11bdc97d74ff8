#pragma once
// Pages of message ids for the page logics: one request per call, answered once,
// later, with what the server gave, a failure or a time-out. Nothing is merged,
// cached or coalesced here. A plug-in service; UI thread only.
//
// Answers come in one of three ways, fixed per kind:
// - through the caller's key with (result, cookie, data);
// - through the caller's key with (result, 0, {"dataSendData", "dataReplayData"});
// - through the caller's reply callback with (result, reply).
// The home, at-me and one-user kinds answer CALLBACK_RESULT_SUCCEED even on a
// failure or a time-out; their callers tell those by the missing "arrTweet".

#include "core/api/core.h"
#include "net/api/reply_callback.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace IdKey {

/// Records of "ddwTweetID" (UINT64) and "dwTime" (DWORD), in the server's order.
inline constexpr Key<ComPtr<IMVArray>> kTweets{u"arrTweet"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<BYTE> kStorageFlag{u"cStorageFlag"};
inline constexpr Key<DWORD> kValidNum{u"dwValidNum"};
inline constexpr Key<DWORD> kSenderUin{u"dwSenderUin"};
inline constexpr Key<ComPtr<IMVData>> kScene{u"pDataScene"};
inline constexpr Key<ComPtr<IMVData>> kSendData{u"dataSendData"};
inline constexpr Key<ComPtr<IMVData>> kReplyData{u"dataReplayData"};
/// Newest and area pages: over, and where the next page starts.
inline constexpr Key<BYTE> kOver{u"cOver"};
inline constexpr Key<DWORD> kLastPos{u"dwLastPos"};
/// Hot pages: records with "ddwTweetID" and "dwHot", and where the next page starts.
inline constexpr Key<ComPtr<IMVArray>> kHotMsgs{u"arrHotMsg"};
inline constexpr Key<DWORD> kNextTopPos{u"dwNextTopPos"};
/// Collected pages: records of "ddwTweetID", "dwTime", "cCollectStatus", "strExtc".
inline constexpr Key<ComPtr<IMVArray>> kMsgInfo{u"arrMsgInfo"};
inline constexpr Key<DWORD> kAllNum{u"dwAllNum"};
/// Newest ids of users: records of "dwUin" and "arrTweet".
inline constexpr Key<ComPtr<IMVArray>> kNewIdsOfUsers{u"arrNewXInfo"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
/// Messages between two users: records of "ddwTweetID", "cStatus", "cType", "dwTime",
/// "ddwRootID", "dwRootUin", "ddwParentID", "dwParentUin"; and "dwNextFlag".
inline constexpr Key<DWORD> kNextFlag{u"dwNextFlag"};

}  // namespace IdKey

/// Most ids one page may ask for.
inline constexpr WORD kMaxIdsPerPage = 70;
/// "cPageFlag": the newest page, or the ids older than the given position.
inline constexpr BYTE kPageNewest = 0;
inline constexpr BYTE kPageOlder = 1;

struct ISkribIdMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "DC21F916-A18F-471F-A881-A42BFB9716D6"_guid;

  /// The home timeline; the key gets {"arrTweet", "cStorageFlag", "pDataScene"}.
  virtual HRESULT UpdateTweetIdForHomePage(UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count,
                                           IMVCallbackKey* key, BYTE query_id_status, DWORD type, BYTE content_type,
                                           IMVData* scene) = 0;
  /// Messages that mention the user; {"arrTweet", "cStorageFlag", "dwValidNum"}.
  virtual HRESULT UpdateTweetIdForAboutMe(UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count,
                                          IMVCallbackKey* key, BYTE query_id_status, BYTE access_level,
                                          DWORD unused) = 0;
  /// One user's messages; {"dwSenderUin", "arrTweet", "cStorageFlag", "dwValidNum"}.
  virtual HRESULT UpdateTweetIdForUser(DWORD uin, UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count,
                                       IMVCallbackKey* key, BYTE query_id_status, DWORD type, BYTE content_type) = 0;
  /// Newest messages by position; the key gets {"dataSendData", "dataReplayData"}.
  virtual HRESULT UpdateTweetIdForNewest(DWORD last_pos, DWORD start_time, DWORD end_time, IMVCallbackKey* key) = 0;
  /// The newest `per_user` ids of each user, gathered over as many requests as the
  /// server needs; {"arrNewXInfo"}. Each reply is also told to ISkribMsgMgrEvt.
  virtual HRESULT GetTweetIdXForUsers(IMVArray* uins, WORD per_user, DWORD msg_type, IMVCallbackKey* key) = 0;
  /// One timeline of a list of users; the callback gets the reply record.
  virtual HRESULT UpdateTweetIdForUsers(IMVArray* uins, UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count,
                                        ISkribReplyCallback* callback) = 0;
  /// The timeline of some follow groups (WORD ids); the key gets the reply record.
  virtual HRESULT UpdateTweetIdForGroups(IMVArray* groups, BYTE page_flag, WORD count, DWORD page_time,
                                         UINT64 last_tweet_id, IMVCallbackKey* key, DWORD type) = 0;
  /// Hot messages; the key gets -2 with the reply record as it came, or none.
  virtual HRESULT UpdateTweetIdForHotMsg(WORD sub_type, DWORD top_begin, WORD count, IMVCallbackKey* key) = 0;
  /// The messages gathered under a root message; {"dataSendData", "dataReplayData"}.
  virtual HRESULT UpdateTweetIdForAggregationAll(UINT64 root_id, UINT64 tweet_id, DWORD page_time, BYTE page_flag,
                                                 IMVCallbackKey* key, UINT64 current_id, DWORD type) = 0;
  /// Newest messages of an area by position; {"dataSendData", "dataReplayData"}.
  virtual HRESULT UpdateTweetIdForArea(DWORD last_pos, const std::u16string& country, const std::u16string& province,
                                       const std::u16string& city, IMVCallbackKey* key, DWORD start_time,
                                       DWORD end_time) = 0;
  /// The user's collection; the key gets the reply record ("arrMsgInfo", "cOver", "dwAllNum").
  virtual HRESULT FetchCollectedMsgList(DWORD uin, DWORD update_time, BYTE page_flag, DWORD time, UINT64 tweet_id,
                                        WORD count, IMVCallbackKey* key) = 0;
  /// Messages between two users, paged by id; the key gets {"dataSendData",
  /// "dataReplayData"} (the request record itself on a time-out). `cookie` may be null.
  virtual HRESULT FetchTweetIdForUserPair(DWORD uin1, DWORD uin2, UINT64 tweet_id, IMVCallbackKey* key,
                                          DWORD* cookie) = 0;

 protected:
  ~ISkribIdMgr() = default;
};

/// The number of messages that mention the user, as the server last counted them.
struct ISkribAboutMeEvt : IUnknown {
  static constexpr GUID kIid = "A6331963-FABD-415A-AA2D-8C78497BBCF0"_guid;

  virtual HRESULT OnAboutMeTweetTotalNumUpdate(DWORD total) = 0;

 protected:
  ~ISkribAboutMeEvt() = default;
};

inline ComPtr<ISkribIdMgr> GetIdMgr() { return Util::Core::GetService<ISkribIdMgr>(); }
