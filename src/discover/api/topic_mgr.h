#pragma once
// Asks the server about topics: the message ids of one topic, the topic list,
// topics' information by id and ids by text, and the own collected topics. Each
// caller is answered once per sent request through its key: (result, cookie,
// record). Results: CALLBACK_RESULT_SUCCEED, _FAILED (no usable answer),
// kTopicRefused (the server refused; the record holds "strFailPrompt"),
// _TIMEOUT. A service of the plug-in; UI thread only.

#include "core/api/export.h"
#include "net/api/reply_callback.h"
#include "platform/com/bstr.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

/// The server refused the request and said why.
inline constexpr LONG kTopicRefused = -4;

namespace TopicKey {
inline constexpr Key<UINT64> kTopicId{u"ddwTopicID"};
inline constexpr Key<std::u16string> kText{u"strHtText"};
inline constexpr Key<DWORD> kFollowers{u"dwFavitorUserNum"};
inline constexpr Key<DWORD> kMessages{u"dwTwidTotalNum"};
/// Records of kTopicId, kText, kFollowers and kMessages (by id); of kText and kTopicId (by text).
inline constexpr Key<ComPtr<IMVArray>> kInfo{u"arrTopicInfo"};
inline constexpr Key<std::u16string> kFailPrompt{u"strFailPrompt"};
inline constexpr Key<std::u16string> kPrompt{u"strPrompt"};
// A topic's message ids, page by page.
inline constexpr Key<BYTE> kFingerType{u"cFingerType"};
/// 1 by text (kTextInput), 2 by id (kTopicId).
inline constexpr Key<BYTE> kSubType{u"cSubType"};
inline constexpr Key<std::u16string> kTextInput{u"strTextInput"};
inline constexpr Key<BYTE> kPageFlag{u"cPageFlag"};
/// The page position that the previous page's answer gave.
inline constexpr Key<MVBuffer> kPageInfo{u"bufPageInfo"};
inline constexpr Key<WORD> kWantedIds{u"wTwNum"};
/// Bit 0: the server has no further page.
inline constexpr Key<BYTE> kEndFlag{u"cEndFlag"};
inline constexpr Key<DWORD> kTotalMsgs{u"dwTotalTwNum"};
inline constexpr Key<ComPtr<IMVArray>> kMsgIds{u"arrddwTwId"};
// The topic list: records of kType (0 a topic, 1 search words), kHotValue,
// kDescription (the topic's text) and kKeyWords.
inline constexpr Key<ComPtr<IMVArray>> kTopics{u"arrTopic"};
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<BYTE> kHotValue{u"cHotValue"};
inline constexpr Key<std::u16string> kDescription{u"strDiscription"};
inline constexpr Key<std::u16string> kKeyWords{u"strKeyWords"};
inline constexpr Key<BYTE> kOver{u"cOver"};
inline constexpr Key<DWORD> kNextPos{u"dwNextPos"};
// Collected topics: records of kTopicId, kActionTime, kStatus, "cFrom".
inline constexpr Key<ComPtr<IMVArray>> kCollected{u"arrstTagInfo"};
inline constexpr Key<DWORD> kActionTime{u"tActionTime"};
inline constexpr Key<BYTE> kStatus{u"cStatus"};
inline constexpr Key<WORD> kAllNum{u"wAllNum"};
inline constexpr Key<DWORD> kStartTime{u"tStartTime"};
inline constexpr Key<WORD> kReqNum{u"wReqNum"};
/// Whether the user collected the topic.
inline constexpr Key<BYTE> kFlag{u"cFlag"};
}  // namespace TopicKey

/// "cResult" of a refused collect: the collection is full, or another refusal.
inline constexpr BYTE kCollectFull = 3;
inline constexpr BYTE kCollectRefused = 4;

struct ISkribTopicMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "5A8E9C9E-26BA-4420-9B8B-600D71C069A6"_guid;

  /// One page of a topic's message ids; `request` gives kSubType with the text or
  /// the id, and kFingerType, kPageFlag, kPageInfo, kWantedIds.
  virtual HRESULT QueryTopicTweetIds(IMVData* request, IMVCallbackKey* callback, DWORD* cookie) = 0;
  /// The server's topic list from `begin`; answered with the reply record itself.
  virtual HRESULT QueryTopicList(DWORD begin, WORD count, IMVCallbackKey* callback, DWORD* cookie) = 0;
  /// The information of topics by id (UINT64s), over as many answers as needed.
  virtual HRESULT FetchInfoOfTopic(IMVArray* ids, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) = 0;
  /// The ids of topic texts (strings).
  virtual HRESULT QueryTopicIdsByText(IMVArray* texts, IMVCallbackKey* callback, DWORD* cookie) = 0;

  /// `level` 1 for a famous user, 2 for others. Success: {"cResult" 0}; a refusal
  /// is CALLBACK_RESULT_FAILED with {"cResult" kCollectFull or kCollectRefused}.
  virtual HRESULT CollectTopic(DWORD uin, BYTE level, IMVArray* ids, IMVCallbackKey* callback) = 0;
  virtual HRESULT RemoveCollectedTopic(DWORD uin, IMVArray* ids, IMVCallbackKey* callback) = 0;
  /// One page of a user's collected topics; `page` may give kPageFlag, kTopicId,
  /// kStartTime and kReqNum. Answered with {kAllNum, kCollected}.
  virtual HRESULT QueryCollectedTopicList(DWORD uin, IMVData* page, IMVCallbackKey* callback) = 0;
  /// Whether `uin` collected the topic: {kTopicId, kFlag}.
  virtual HRESULT FetchWeatherCollectedTopic(DWORD uin, UINT64 topic, IMVCallbackKey* callback) = 0;
  /// The own whole collected list: the sink hears (result, {kCollected}). E_PENDING
  /// while a fetch runs (the sink waits for it too).
  virtual HRESULT FetchMyCollectedTopics(ISkribReplyCallback* sink) = 0;

 protected:
  ~ISkribTopicMgr() = default;
};

/// The topic manager by the service look-up; FALSE (and *out null) without one.
SKRIB_EXPORT int GetTopicMgr(ISkribTopicMgr** out);

/// The own collected topics, ten to a page, each with its name and counts.
struct IMyTopicListMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "E552FE4D-719A-4C75-A0AD-F20292DED601"_guid;

  /// S_OK asked; the callback hears (result, 0, {"arrList", "dwPageIndex",
  /// "dwTotalPage"}) once. E_FAIL while a page is on its way, unless `reset`, which
  /// drops that page unanswered and reads the list again.
  virtual HRESULT UpdateMyTopicPage(DWORD page, BOOL reset, IMVCallbackKey* callback) = 0;

 protected:
  ~IMyTopicListMgr() = default;
};

/// The hot topics, fifteen to a page, each with the number of messages that carry it.
struct IHotTopicListMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "96E75D1A-BA87-4699-9287-8001F1EA1FF7"_guid;

  /// S_OK asked; the callback hears every report of the page: (CALLBACK_RESULT_SUCCEED,
  /// 0, {"arrList", "bUpdateFinish", "dwPageIndex", "dwTotalPage"}) as the counts
  /// fill in, or once CALLBACK_RESULT_FAILED with "bUpdateTopicMsgCountsFail".
  /// E_FAIL while a page is on its way, unless `reset`, which starts the list over.
  virtual HRESULT UpdateHotTopicPage(DWORD page, BOOL reset, IMVCallbackKey* callback) = 0;

 protected:
  ~IHotTopicListMgr() = default;
};

namespace TopicPageKey {
inline constexpr Key<ComPtr<IMVArray>> kList{u"arrList"};
inline constexpr Key<DWORD> kPageIndex{u"dwPageIndex"};
inline constexpr Key<DWORD> kTotalPage{u"dwTotalPage"};
/// Note the lower-case d: the page records' own spelling.
inline constexpr Key<UINT64> kTopicId{u"ddwTopicId"};
inline constexpr Key<std::u16string> kName{u"strTopicName"};
inline constexpr Key<DWORD> kFans{u"dwFans"};
inline constexpr Key<DWORD> kMsgs{u"dwMsgs"};
inline constexpr Key<std::u16string> kSearchWords{u"strSearchWords"};
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<BOOL> kFinished{u"bUpdateFinish"};
inline constexpr Key<BOOL> kCountsFailed{u"bUpdateTopicMsgCountsFail"};
/// A batch of a topic's message records.
inline constexpr Key<ComPtr<IMVArray>> kMsgList{u"arrMsgList"};
}  // namespace TopicPageKey

/// The messages of topics for the topic pages, one logic a topic text, and the
/// topic's information and collection for the own user.
struct ITopicMsgUpdateLogicMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "185A2A83-8BC4-4088-AD25-36F4881EDA5B"_guid;

  /// The callback hears the topic information as the topic manager answers it.
  virtual HRESULT FetchTopicInfoByText(BSTR topic, IMVCallbackKey* callback) = 0;
  /// S_OK: the next batch is in *msgs now (empty: no more). S_FALSE: the callback
  /// hears (CALLBACK_RESULT_SUCCEED, 0, {"arrMsgList"}) or the id request's failure.
  /// E_FAIL while a batch of this topic runs.
  virtual HRESULT UpdateTopicMsgs(BSTR topic, IMVArray** msgs, IMVCallbackKey* callback) = 0;
  /// The topic manager's answers; its failure code when it sent nothing.
  virtual HRESULT CollectTopicForSelf(UINT64 topic, IMVCallbackKey* callback) = 0;
  virtual HRESULT RemoveCollectedTopicForSelf(UINT64 topic, IMVCallbackKey* callback) = 0;
  /// Forgets what was read for the topic; the next batch starts over.
  virtual HRESULT ReleaseTopicLogic(BSTR topic) = 0;

 protected:
  ~ITopicMsgUpdateLogicMgr() = default;
};
