// The id manager: one request per call, with the caller found again on the reply
// by the cookie in the request or by the callback stored in it.

#include "timeline/api/id_mgr.h"

#include <map>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/api/singleton.h"
#include "net/api/callback_key_table.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/record_helpers.h"
#include "platform/services/contact.h"
#include "platform/services/user_count_store.h"
#include "timeline/api/msg_codec.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/ids/id_request_keys.h"
#include "timeline/ids/user_pair_fetcher.h"

namespace {

using namespace ids;

constexpr char16_t kTag[] = u"SKMsg";
constexpr char16_t kCsTag[] = u"Skrib|CsCmd";

/// One user's published-message count comes with a page of this kind.
constexpr BYTE kCountedContent = 31;
constexpr DWORD kCountedType = 59;

ComPtr<ISkribUserCountStore> GetUserCountStore() { return Util::Core::GetSingleton<ISkribUserCountStore>(); }

// A request leaves through Send, and its reply or time-out comes back to OnIdCmdReply or
// OnIdCmdTimeOut, which pick a handler from kRoutes by the sub-command. Kinds sent by SendTable
// and GetTweetIdXForUsers find their waiter in keys_ by cookie; the others carry the callback
// inside the request record and need no table. A new kind has to have its route, and its handler
// has to look for the waiter in the way the sender stored it.
class CMVSkribIdMgr final : public com::Containable<Service<ISkribIdMgr>> {
 public:
  static constexpr CLSID kClsid = "BAD460E6-DFAA-4234-A59A-2FBC95B53744"_guid;

  CMVSkribIdMgr() {
    cs_->SetReplyHandler(&CMVSkribIdMgr::OnIdCmdReply);
    cs_->SetTimeOutHandler(&CMVSkribIdMgr::OnIdCmdTimeOut);
  }
  ~CMVSkribIdMgr() override {
    // The sink goes first, since its handlers work on the two tables cleared below.
    cs_.Reset();
    mapTweetIdXByCookie_.clear();
    keys_.Clear();
  }

  HRESULT UpdateTweetIdForHomePage(UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count, IMVCallbackKey* key,
                                   BYTE query_id_status, DWORD type, BYTE content_type, IMVData* scene) override;
  HRESULT UpdateTweetIdForAboutMe(UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count, IMVCallbackKey* key,
                                  BYTE query_id_status, BYTE access_level, DWORD unused) override;
  HRESULT UpdateTweetIdForUser(DWORD uin, UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count,
                               IMVCallbackKey* key, BYTE query_id_status, DWORD type, BYTE content_type) override;
  HRESULT UpdateTweetIdForNewest(DWORD last_pos, DWORD start_time, DWORD end_time, IMVCallbackKey* key) override;
  HRESULT GetTweetIdXForUsers(IMVArray* uins, WORD per_user, DWORD msg_type, IMVCallbackKey* key) override;
  HRESULT UpdateTweetIdForUsers(IMVArray* uins, UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count,
                                ISkribReplyCallback* callback) override;
  HRESULT UpdateTweetIdForGroups(IMVArray* groups, BYTE page_flag, WORD count, DWORD page_time, UINT64 last_tweet_id,
                                 IMVCallbackKey* key, DWORD type) override;
  HRESULT UpdateTweetIdForHotMsg(WORD sub_type, DWORD top_begin, WORD count, IMVCallbackKey* key) override;
  HRESULT UpdateTweetIdForAggregationAll(UINT64 root_id, UINT64 tweet_id, DWORD page_time, BYTE page_flag,
                                         IMVCallbackKey* key, UINT64 current_id, DWORD type) override;
  HRESULT UpdateTweetIdForArea(DWORD last_pos, const std::u16string& country, const std::u16string& province,
                               const std::u16string& city, IMVCallbackKey* key, DWORD start_time,
                               DWORD end_time) override;
  HRESULT FetchCollectedMsgList(DWORD uin, DWORD update_time, BYTE page_flag, DWORD time, UINT64 tweet_id, WORD count,
                                IMVCallbackKey* key) override;
  HRESULT FetchTweetIdForUserPair(DWORD uin1, DWORD uin2, UINT64 tweet_id, IMVCallbackKey* key,
                                  DWORD* cookie) override {
    return pairs_.FetchTweetIdForUserPair(uin1, uin2, tweet_id, key, cookie);
  }

 private:
  enum class Style { kTable, kRecordKey, kRecordReply };

  /// A request record of `sub` (with the caller's status and scene for the paged kinds).
  static ComPtr<IMVData> NewRequest(WORD sub, BYTE query_id_status = 0, IMVData* scene = nullptr);
  HRESULT Send(IMVData* request);
  /// Sends under a new cookie and makes `key` wait for it.
  HRESULT SendTable(IMVData* request, IMVCallbackKey* key);
  // Also sends the follow-up rounds, which is why the cookie is passed in and not drawn here.
  HRESULT SendTweetIdXForUsersRequest(IMVArray* uins, WORD per_user, DWORD type, DWORD cookie);
  // The key is removed after the waiter has run, so that a cookie answers once.
  void Answer(DWORD cookie, LONG result, IMVData* data) {
    keys_.Fire(result, cookie, data);
    keys_.Remove(cookie);
  }

  HRESULT OnIdCmdReply(IMVData* reply, IMVData* request);
  HRESULT OnIdCmdTimeOut(IMVData* request);

  // One handler per kind; a null reply stands for a time-out.
  HRESULT OnHomeIds(IMVData* reply, IMVData* request, bool timeout);
  HRESULT OnMentionIds(IMVData* reply, IMVData* request, bool timeout);
  HRESULT OnUserIds(IMVData* reply, IMVData* request, bool timeout);
  HRESULT OnPositionIds(IMVData* reply, IMVData* request, bool timeout);
  HRESULT OnUsersIds(IMVData* reply, IMVData* request, bool timeout);
  HRESULT OnNewestOfUsers(IMVData* reply, IMVData* request, bool timeout);
  HRESULT OnGroupIds(IMVData* reply, IMVData* request, bool timeout);
  HRESULT OnHotIds(IMVData* reply, IMVData* request, bool timeout);
  HRESULT OnCollectedIds(IMVData* reply, IMVData* request, bool timeout);
  /// Collects one reply of the users' fetch; true when users are still missing.
  bool CollectTweetIdXForUsers(DWORD cookie, IMVData* reply, IMVData* request);

  using Handler = HRESULT (CMVSkribIdMgr::*)(IMVData* reply, IMVData* request, bool timeout);
  struct Route {
    WORD sub;
    Handler handler;
  };
  static const Route kRoutes[];
  static Handler FindHandler(IMVDataRead* request);

  CCallbackSinkHolder<CsCmdCallback<CMVSkribIdMgr>> cs_{this};
  CCallbackKeyTable keys_;
  // Shared by SendTable and GetTweetIdXForUsers, because their cookies meet in the one keys_
  // table.
  DWORD next_cookie_ = 1;
  // The last total reported, kept so that the event goes out on a change alone; it starts at 0, so
  // a first total of 0 raises none.
  DWORD dwAboutMeTotalNum_ = 0;
  // Has no part in keys_ or kRoutes: calls for pairs of users are passed to it whole.
  CUserPairTweetIdFetcher pairs_;
  // The users gathered so far by a GetTweetIdXForUsers call, by cookie. An entry appears with the
  // first round that brings users and goes when the call ends, well or not.
  std::map<DWORD, ComPtr<IMVArray>> mapTweetIdXByCookie_;
};

// Newest, conversation and area ids share OnPositionIds, as all three store an IMVCallbackKey in
// the request.
const CMVSkribIdMgr::Route CMVSkribIdMgr::kRoutes[] = {
    {MsgSub::kHomeIds, &CMVSkribIdMgr::OnHomeIds},
    {MsgSub::kMentionIds, &CMVSkribIdMgr::OnMentionIds},
    {MsgSub::kUserIds, &CMVSkribIdMgr::OnUserIds},
    {MsgSub::kNewestIds, &CMVSkribIdMgr::OnPositionIds},
    {MsgSub::kNewestIdsOfUsers, &CMVSkribIdMgr::OnNewestOfUsers},
    {MsgSub::kUsersIds, &CMVSkribIdMgr::OnUsersIds},
    {kGroupIdsSub, &CMVSkribIdMgr::OnGroupIds},
    {MsgSub::kHotIds, &CMVSkribIdMgr::OnHotIds},
    {MsgSub::kConversationIds, &CMVSkribIdMgr::OnPositionIds},
    {MsgSub::kAreaIds, &CMVSkribIdMgr::OnPositionIds},
    {MsgSub::kCollectedIds, &CMVSkribIdMgr::OnCollectedIds},
};

// Null when the request is null, has no sub-command or has one that kRoutes lacks; a handler can
// therefore use the request without testing it.
CMVSkribIdMgr::Handler CMVSkribIdMgr::FindHandler(IMVDataRead* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub)) return nullptr;
  for (const Route& r : kRoutes)
    if (r.sub == sub) return r.handler;
  return nullptr;
}

// A null pointer is how callers learn that no record was made; they test it themselves or leave
// that to SendTable.
ComPtr<IMVData> CMVSkribIdMgr::NewRequest(WORD sub, BYTE query_id_status, IMVData* scene) {
  ComPtr<IMVData> request;
  CreateCmdDataEx(kCsCmdMicroblog, sub, request.Put(), query_id_status, scene);
  return request;
}

// The codec is made anew for each send, chosen by the sub-command in the record. A negative number
// from SendCmd is a failure, 0 or more a success.
HRESULT CMVSkribIdMgr::Send(IMVData* request) {
  if (!request) return E_FAIL;
  ComPtr<ICsCmdService> cs = Util::Core::GetService<ICsCmdService>();
  ComPtr<ICmdCodec> codec;
  if (!cs || FAILED(CreateIdCodec(request->Value(CmdKey::kSubCmd), codec.Put()))) return E_FAIL;
  return cs->SendCmd(request, codec.get(), cs_.get()) < 0 ? E_FAIL : S_OK;
}

HRESULT CMVSkribIdMgr::SendTable(IMVData* request, IMVCallbackKey* key) {
  const DWORD cookie = next_cookie_++;
  if (!request) return E_FAIL;
  request->Set(IdReqKey::kCookie, cookie);
  if (FAILED(Send(request))) return E_FAIL;
  // Added after the send has succeeded: on failure the caller gets E_FAIL and nothing waits under
  // the cookie.
  keys_.Add(cookie, key);
  return S_OK;
}

// The paged kinds ask for the newest page whenever their position is incomplete.
BYTE PageFlag(BYTE page_flag, DWORD page_time, UINT64 tweet_id) {
  // A time of 1000 with an id of 0 gives kPageNewest whatever page_flag says; with both set,
  // page_flag stands.
  return page_time == 0 || tweet_id == 0 ? kPageNewest : page_flag;
}

// A count above kMaxIdsPerPage is refused before a cookie is drawn. A failed NewRequest needs no
// branch of its own here, since SendTable turns a null record into E_FAIL.
HRESULT CMVSkribIdMgr::UpdateTweetIdForHomePage(UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count,
                                                IMVCallbackKey* key, BYTE query_id_status, DWORD type,
                                                BYTE content_type, IMVData* scene) {
  if (count > kMaxIdsPerPage) return E_FAIL;
  ComPtr<IMVData> r = NewRequest(MsgSub::kHomeIds, query_id_status, scene);
  if (r) {
    r->Set(IdKey::kSenderUin, Util::Contact::GetSelfUin());
    r->Set(IdReqKey::kPageFlag, PageFlag(page_flag, page_time, tweet_id));
    r->Set(IdReqKey::kReqNum, count);
    r->Set(IdReqKey::kPageTime, page_time);
    r->Set(IdReqKey::kContentType, content_type);
    r->Set(IdReqKey::kType, type);
    r->Set(IdReqKey::kAccessLevel, BYTE{0});
    r->Set(IdReqKey::kMsgFrom, BYTE{0});
    r->Set(IdReqKey::kUpdateSequence, DWORD{0});
    r->Set(IdKey::kTweetId, tweet_id);
    // Stored so that OnHomeIds can hand it back with the ids; the ComPtr made here holds a
    // reference of its own.
    if (scene) r->Set(IdKey::kScene, ComPtr<IMVData>(scene));
  }
  return SendTable(r.get(), key);
}

// Works as the home page does, but with the fixed type kMentionType and the caller's access level.
// The last parameter is ignored.
HRESULT CMVSkribIdMgr::UpdateTweetIdForAboutMe(UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count,
                                               IMVCallbackKey* key, BYTE query_id_status, BYTE access_level, DWORD) {
  if (count > kMaxIdsPerPage) return E_FAIL;
  ComPtr<IMVData> r = NewRequest(MsgSub::kMentionIds, query_id_status);
  if (r) {
    r->Set(IdKey::kSenderUin, Util::Contact::GetSelfUin());
    r->Set(IdReqKey::kPageFlag, PageFlag(page_flag, page_time, tweet_id));
    r->Set(IdReqKey::kReqNum, count);
    r->Set(IdReqKey::kUpdateSequence, DWORD{0});
    r->Set(IdReqKey::kPageTime, page_time);
    r->Set(IdKey::kTweetId, tweet_id);
    r->Set(IdReqKey::kContentType, BYTE{0});
    r->Set(IdReqKey::kType, kMentionType);
    r->Set(IdReqKey::kAccessLevel, access_level);
    r->Set(IdReqKey::kMsgFrom, BYTE{0});
  }
  return SendTable(r.get(), key);
}

HRESULT CMVSkribIdMgr::UpdateTweetIdForUser(DWORD uin, UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count,
                                            IMVCallbackKey* key, BYTE query_id_status, DWORD type, BYTE content_type) {
  if (count > kMaxIdsPerPage) return E_FAIL;
  ComPtr<IMVData> r = NewRequest(MsgSub::kUserIds, query_id_status);
  if (r) {
    // OnUserIds reads this back from the request, together with content type and type, to know
    // whose count the reply carries.
    r->Set(IdKey::kSenderUin, uin);
    r->Set(IdReqKey::kPageFlag, PageFlag(page_flag, page_time, tweet_id));
    r->Set(IdReqKey::kReqNum, count);
    r->Set(IdReqKey::kUpdateSequence, DWORD{0});
    r->Set(IdReqKey::kPageTime, page_time);
    r->Set(IdKey::kTweetId, tweet_id);
    r->Set(IdReqKey::kContentType, content_type);
    r->Set(IdReqKey::kType, type);
    r->Set(IdReqKey::kAccessLevel, BYTE{0});
    r->Set(IdReqKey::kMsgFrom, BYTE{0});
  }
  return SendTable(r.get(), key);
}

// No cookie is used: the request carries key, and OnPositionIds takes it out again. With no table
// entry made, a failed send leaves nothing to undo.
HRESULT CMVSkribIdMgr::UpdateTweetIdForNewest(DWORD last_pos, DWORD start_time, DWORD end_time, IMVCallbackKey* key) {
  ComPtr<IMVData> r = NewRequest(MsgSub::kNewestIds);
  if (!r) return E_FAIL;
  r->Set(IdReqKey::kServiceId, WORD{0});
  r->Set(IdReqKey::kStartTime, start_time);
  r->Set(IdReqKey::kEndTime, end_time);
  r->Set(IdKey::kLastPos, last_pos);
  r->Set(IdReqKey::kCount, kMaxIdsPerPage);
  r->SetObject<IMVCallbackKey>(IdReqKey::kCallback, key);
  return Send(r.get());
}

// page_flag goes out as given, without the fallback of PageFlag, so the caller has to choose one
// that fits page_time and tweet_id.
HRESULT CMVSkribIdMgr::UpdateTweetIdForUsers(IMVArray* uins, UINT64 tweet_id, DWORD page_time, BYTE page_flag,
                                             WORD count, ISkribReplyCallback* callback) {
  if (!uins) return E_INVALIDARG;
  ComPtr<IMVData> r = NewRequest(MsgSub::kUsersIds);
  if (!r) return E_FAIL;
  r->Set(IdKey::kUin, Util::Contact::GetSelfUin());
  r->Set(IdReqKey::kPageFlag, page_flag);
  r->Set(IdReqKey::kReqNum, count);
  r->Set(IdReqKey::kPageTime, page_time);
  r->Set(IdKey::kTweetId, tweet_id);
  r->Set(IdReqKey::kResvBlank, DWORD{0});
  r->Set(IdReqKey::kUins, ComPtr<IMVArray>(uins));
  r->Set(IdReqKey::kContentType, BYTE{0});
  r->Set(IdReqKey::kType, DWORD{0});
  r->Set(IdReqKey::kAccessLevel, BYTE{0});
  r->Set(IdReqKey::kMsgFrom, BYTE{0});
  // OnUsersIds asks for this very interface type; the other kinds that carry their callback store
  // an IMVCallbackKey under the same key.
  r->SetObject<ISkribReplyCallback>(IdReqKey::kCallback, callback);
  return Send(r.get());
}

HRESULT CMVSkribIdMgr::UpdateTweetIdForGroups(IMVArray* groups, BYTE page_flag, WORD count, DWORD page_time,
                                              UINT64 last_tweet_id, IMVCallbackKey* key, DWORD type) {
  if (!groups) return E_FAIL;
  ComPtr<IMVData> r = NewRequest(kGroupIdsSub);
  if (r) {
    r->Set(IdReqKey::kUserId, Util::Contact::GetSelfUin());
    r->Set(IdReqKey::kGroups, ComPtr<IMVArray>(groups));
    r->Set(IdReqKey::kPageFlag, page_flag);
    r->Set(IdReqKey::kReqNum, count);
    r->Set(IdReqKey::kPageTime, page_time);
    // This kind names its position kLastTweetId where the other paged kinds use kTweetId.
    r->Set(IdReqKey::kLastTweetId, last_tweet_id);
    r->Set(IdReqKey::kResv, DWORD{0});
    r->Set(IdReqKey::kContentType, BYTE{0});
    r->Set(IdReqKey::kType, type);
    r->Set(IdReqKey::kAccessLevel, BYTE{0});
    r->Set(CmdKey::kFrom, BYTE{0});  // the body's origin is the header's too
  }
  return SendTable(r.get(), key);
}

HRESULT CMVSkribIdMgr::UpdateTweetIdForHotMsg(WORD sub_type, DWORD top_begin, WORD count, IMVCallbackKey* key) {
  ComPtr<IMVData> r = NewRequest(MsgSub::kHotIds);
  if (r) {
    r->Set(IdReqKey::kHotType, kHotListType);
    r->Set(IdReqKey::kHotSubType, sub_type);
    r->Set(IdReqKey::kTopBegin, top_begin);
    r->Set(IdReqKey::kReqNum, count);
    r->Set(IdReqKey::kReserved, MVBuffer(kHotReservedBytes, 0));
    r->Set(IdReqKey::kTextExt, std::u16string());
  }
  return SendTable(r.get(), key);
}

// The page size is fixed at kMaxIdsPerPage, since the caller has no count to give. OnPositionIds
// answers with the request itself beside the reply, so the caller can read back which root and
// current id it asked for.
HRESULT CMVSkribIdMgr::UpdateTweetIdForAggregationAll(UINT64 root_id, UINT64 tweet_id, DWORD page_time, BYTE page_flag,
                                                      IMVCallbackKey* key, UINT64 current_id, DWORD type) {
  ComPtr<IMVData> r = NewRequest(MsgSub::kConversationIds);
  if (!r) return E_FAIL;
  r->Set(IdKey::kSenderUin, Util::Contact::GetSelfUin());
  r->Set(IdReqKey::kRootId, root_id);
  r->Set(IdReqKey::kCurrentId, current_id);
  r->Set(IdReqKey::kPageFlag, page_flag);
  r->Set(IdReqKey::kPageTime, page_time);
  r->Set(IdKey::kTweetId, tweet_id);
  r->Set(IdReqKey::kContentType, BYTE{0});
  r->Set(IdReqKey::kType, type);
  r->Set(IdReqKey::kAccessLevel, BYTE{0});
  r->Set(IdReqKey::kMsgFrom, BYTE{0});
  r->Set(IdReqKey::kStatus, BYTE{0});
  r->Set(IdReqKey::kReqNum, kMaxIdsPerPage);
  r->Set(IdReqKey::kBufExt, MVBuffer{});
  r->SetObject<IMVCallbackKey>(IdReqKey::kCallback, key);
  return Send(r.get());
}

// Differs from the newest ids by the three place names; the time range and last_pos are passed
// alike, and the reply goes through the same handler.
HRESULT CMVSkribIdMgr::UpdateTweetIdForArea(DWORD last_pos, const std::u16string& country,
                                            const std::u16string& province, const std::u16string& city,
                                            IMVCallbackKey* key, DWORD start_time, DWORD end_time) {
  ComPtr<IMVData> r = NewRequest(MsgSub::kAreaIds);
  if (!r) return E_FAIL;
  r->Set(IdReqKey::kServiceId, WORD{0});
  r->Set(IdReqKey::kStartTime, start_time);
  r->Set(IdReqKey::kEndTime, end_time);
  r->Set(IdKey::kLastPos, last_pos);
  r->Set(IdReqKey::kCount, kMaxIdsPerPage);
  r->Set(IdReqKey::kCountry, country);
  r->Set(IdReqKey::kProvince, province);
  r->Set(IdReqKey::kCity, city);
  r->Set(IdReqKey::kBufExt, MVBuffer{});
  r->SetObject<IMVCallbackKey>(IdReqKey::kCallback, key);
  return Send(r.get());
}

HRESULT CMVSkribIdMgr::FetchCollectedMsgList(DWORD uin, DWORD update_time, BYTE page_flag, DWORD time, UINT64 tweet_id,
                                             WORD count, IMVCallbackKey* key) {
  ComPtr<IMVData> r = NewRequest(MsgSub::kCollectedIds);
  if (r) {
    r->Set(IdKey::kUin, uin);
    r->Set(IdReqKey::kPageFlag, page_flag);
    r->Set(IdKey::kTime, time);
    r->Set(IdKey::kTweetId, tweet_id);
    r->Set(IdReqKey::kCollectStatus, BYTE{0});
    r->Set(IdReqKey::kReqNum, count);
    r->Set(IdReqKey::kUpdateTimeBlank, update_time);
    r->Set(IdReqKey::kReserved8, MVBuffer(kCollectedReservedBytes, 0));
    r->Set(IdReqKey::kExtw, std::u16string());
  }
  if (FAILED(SendTable(r.get(), key))) {
    SKLOG(3, kCsTag, u"FetchCollectedMsgList::SendData Fail");
    return E_FAIL;
  }
  return S_OK;
}

// One call may take several rounds, all under the same cookie, and key is called once: when no
// user is missing, when a reply answers nobody, or when a round fails. An empty list and a
// per_user of 0 are refused before a cookie is drawn.
HRESULT CMVSkribIdMgr::GetTweetIdXForUsers(IMVArray* uins, WORD per_user, DWORD msg_type, IMVCallbackKey* key) {
  if (!uins || uins->GetCount() == 0 || per_user == 0) return E_INVALIDARG;
  const DWORD cookie = next_cookie_++;
  // The request keeps its own copy: answered users are taken out of it, not out of the caller's array.
  ComPtr<IMVArray> own;
  if (FAILED(uins->Clone(own.Put()))) return E_FAIL;
  if (FAILED(SendTweetIdXForUsersRequest(own.get(), per_user, msg_type, cookie))) return E_FAIL;
  // Later rounds do not add the key again: it stays until Answer removes it.
  keys_.Add(cookie, key);
  return S_OK;
}

HRESULT CMVSkribIdMgr::SendTweetIdXForUsersRequest(IMVArray* uins, WORD per_user, DWORD type, DWORD cookie) {
  // Tested here as well, since later rounds read both values back from the request.
  if (!uins || per_user == 0) return E_INVALIDARG;
  ComPtr<IMVData> r = NewRequest(MsgSub::kNewestIdsOfUsers);
  if (!r) return E_FAIL;
  r->Set(IdReqKey::kPageFlag, BYTE{0});
  r->Set(IdReqKey::kReqNum, per_user);
  // Every round asks with page flag 0 and time 0; progress lies in the shrinking list of users,
  // not in a position.
  r->Set(IdReqKey::kPageTime, DWORD{0});
  r->Set(IdReqKey::kUins, ComPtr<IMVArray>(uins));
  r->Set(IdReqKey::kContentType, BYTE{0});
  r->Set(IdReqKey::kType, type);
  r->Set(IdReqKey::kAccessLevel, BYTE{0});
  r->Set(IdReqKey::kMsgFrom, BYTE{0});
  r->Set(IdReqKey::kBufExt, MVBuffer(kUsersReservedBytes, 0));
  r->Set(IdReqKey::kCookie, cookie);
  return Send(r.get());
}

HRESULT CMVSkribIdMgr::OnIdCmdReply(IMVData* reply, IMVData* request) {
  Handler handler = FindHandler(request);
  return handler ? (this->*handler)(reply, request, false) : E_FAIL;
}

// Runs the same handler as a reply would. A null reply can also come in through OnIdCmdReply, so a
// handler has to look at timeout to tell the two apart.
HRESULT CMVSkribIdMgr::OnIdCmdTimeOut(IMVData* request) {
  Handler handler = FindHandler(request);
  return handler ? (this->*handler)(nullptr, request, true) : E_FAIL;
}

// A reply without a result counts as failed, because the default is 1.
bool Succeeded(IMVDataRead* reply) { return reply && reply->Value(CmdKey::kResult, BYTE{1}) == 0; }

/// The answer of the paged kinds: the ids only on success, numbers as 0 when absent.
ComPtr<IMVData> PageAnswer(IMVDataRead* reply, bool with_valid_num) {
  // A null reply still gives an object, with flag and number 0 and no tweets, so waiters have a
  // record to read.
  ComPtr<IMVData> answer = Util::Data::CreateMVData();
  ComPtr<IMVArray> tweets;
  if (reply && reply->Get(IdKey::kTweets, &tweets) && tweets) answer->Set(IdKey::kTweets, tweets);
  answer->Set(IdKey::kStorageFlag, reply ? reply->Value(IdKey::kStorageFlag) : BYTE{0});
  if (with_valid_num) answer->Set(IdKey::kValidNum, reply ? reply->Value(IdKey::kValidNum) : DWORD{0});
  return answer;
}

HRESULT CMVSkribIdMgr::OnHomeIds(IMVData* reply, IMVData* request, bool timeout) {
  DWORD cookie = 0;
  if (!request->Get(IdReqKey::kCookie, &cookie)) {
    SKLOG(3, kTag, u"拉主页消息id失败");
    return E_FAIL;
  }
  const bool ok = Succeeded(reply);
  ComPtr<IMVData> answer = PageAnswer(ok ? reply : nullptr, false);
  // The scene goes back to the waiter with any reply, refused ones included, but not after a
  // time-out.
  if (!timeout) answer->Set(IdKey::kScene, request->Value(IdKey::kScene));
  SKLOG(3, kTag, ok ? u"拉主页消息id成功" : u"拉主页消息id失败");
  // The result code is CALLBACK_RESULT_SUCCEED even for a refusal or a time-out; the waiter
  // recognises these by the missing tweets.
  Answer(cookie, CALLBACK_RESULT_SUCCEED, answer.get());
  return ok ? S_OK : E_FAIL;
}

HRESULT CMVSkribIdMgr::OnMentionIds(IMVData* reply, IMVData* request, bool timeout) {
  DWORD cookie = 0;
  if (!request->Get(IdReqKey::kCookie, &cookie)) {
    if (!timeout) SKLOG(3, kTag, u"拉@页消息id失败");
    return E_FAIL;
  }
  const bool ok = Succeeded(reply);
  if (ok) {
    const DWORD total = reply->Value(IdKey::kValidNum);
    if (total != dwAboutMeTotalNum_) {
      dwAboutMeTotalNum_ = total;
      FireNamed(u"OnAboutMeTweetTotalNumUpdate", &ISkribAboutMeEvt::OnAboutMeTweetTotalNumUpdate, total);
    }
  } else if (!timeout) {
    SKLOG(3, kTag, u"拉@页消息id失败");
  }
  Answer(cookie, CALLBACK_RESULT_SUCCEED, PageAnswer(ok ? reply : nullptr, true).get());
  // A time-out returns S_OK since it has been dealt with; E_FAIL is kept for a reply that was
  // missing or refused.
  return ok || timeout ? S_OK : E_FAIL;
}

HRESULT CMVSkribIdMgr::OnUserIds(IMVData* reply, IMVData* request, bool timeout) {
  DWORD cookie = 0, uin = 0;
  if (!request->Get(IdReqKey::kCookie, &cookie)) {
    SKLOG(3, kTag, u"拉客人页消息id失败1");
    return E_FAIL;
  }
  if (!request->Get(IdKey::kSenderUin, &uin)) {
    SKLOG(3, kTag, u"拉客人页消息id失败2");
    return E_FAIL;
  }
  const bool ok = Succeeded(reply);
  // With content type 31 and type 59 the total of another user is stored; with type 0, or for the
  // user's own page, the store stays as it was.
  if (ok && uin != Util::Contact::GetSelfUin() && request->Value(IdReqKey::kContentType) == kCountedContent &&
      request->Value(IdReqKey::kType) == kCountedType) {
    if (ComPtr<ISkribUserCountStore> counts = GetUserCountStore())
      counts->SetCount(uin, reply->Value(IdKey::kValidNum), 1);
  }
  if (!ok && !timeout) SKLOG(3, kTag, reply ? u"拉客人页消息id失败5" : u"拉客人页消息id失败3");
  ComPtr<IMVData> answer = PageAnswer(ok ? reply : nullptr, true);
  // Lets a waiter with pages of several users in flight tell whose this is.
  answer->Set(IdKey::kSenderUin, uin);
  Answer(cookie, CALLBACK_RESULT_SUCCEED, answer.get());
  return ok || timeout ? S_OK : E_FAIL;
}

// Serves three sub-commands that differ here in their log texts alone. The waiter gets the request
// and, if one came, the reply, refused or not, and has to read the ids out of it.
HRESULT CMVSkribIdMgr::OnPositionIds(IMVData* reply, IMVData* request, bool timeout) {
  const PositionLogs& logs = PositionLogsOf(request->Value(CmdKey::kSubCmd));
  ComPtr<IMVCallbackKey> key = request->GetObject<IMVCallbackKey>(IdReqKey::kCallback);
  if (!key) return E_FAIL;
  const bool ok = Succeeded(reply);
  if (!timeout) SKLOG(3, kTag, ok ? logs.success : reply ? logs.refused : logs.no_reply);
  ComPtr<IMVData> answer = Util::Data::CreateMVData();
  answer->Set(IdKey::kSendData, ComPtr<IMVData>(request));
  if (reply) answer->Set(IdKey::kReplyData, ComPtr<IMVData>(reply));
  // The second argument is 0 because no cookie was drawn for these kinds.
  key->OnCallback(ok        ? CALLBACK_RESULT_SUCCEED
                  : timeout ? CALLBACK_RESULT_TIMEOUT
                            : CALLBACK_RESULT_FAILED,
                  0, answer.get());
  return ok || timeout ? S_OK : E_FAIL;
}

// Passes the reply on as it came, so on a refusal the callback gets the record that holds the
// result, and on a time-out null.
HRESULT CMVSkribIdMgr::OnUsersIds(IMVData* reply, IMVData* request, bool timeout) {
  ComPtr<ISkribReplyCallback> callback = request->GetObject<ISkribReplyCallback>(IdReqKey::kCallback);
  if (!callback) return E_FAIL;
  const bool ok = Succeeded(reply);
  callback->OnReply(ok ? CALLBACK_RESULT_SUCCEED : timeout ? CALLBACK_RESULT_TIMEOUT : CALLBACK_RESULT_FAILED, reply);
  return ok || timeout ? S_OK : E_FAIL;
}

// Here, unlike for the home page, a refusal and a time-out reach the waiter as result codes with
// no data.
HRESULT CMVSkribIdMgr::OnGroupIds(IMVData* reply, IMVData* request, bool timeout) {
  DWORD cookie = 0;
  if (!request->Get(IdReqKey::kCookie, &cookie)) {
    SKLOG(3, kTag, u"拉主页消息id失败");
    return E_FAIL;
  }
  if (timeout) {
    Answer(cookie, CALLBACK_RESULT_TIMEOUT, nullptr);
    return S_OK;
  }
  const bool ok = Succeeded(reply);
  SKLOG(3, kTag, ok ? u"拉主页消息id成功" : u"拉主页消息id失败");
  Answer(cookie, ok ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, ok ? reply : nullptr);
  return ok ? S_OK : E_FAIL;
}

// Does not look at the result or the time-out, so the waiter has to expect null data along with
// CALLBACK_RESULT_SUCCEED.
HRESULT CMVSkribIdMgr::OnHotIds(IMVData* reply, IMVData* request, bool) {
  DWORD cookie = 0;
  if (!request->Get(IdReqKey::kCookie, &cookie)) return E_FAIL;
  // The hot logic reads what it needs from the reply as it came.
  Answer(cookie, CALLBACK_RESULT_SUCCEED, reply);
  return S_OK;
}

// A refused reply is still handed over, beside CALLBACK_RESULT_FAILED, and gives S_OK; a missing
// one gives the waiter null and returns E_FAIL.
HRESULT CMVSkribIdMgr::OnCollectedIds(IMVData* reply, IMVData* request, bool timeout) {
  DWORD cookie = 0;
  if (!request->Get(IdReqKey::kCookie, &cookie)) return E_FAIL;
  if (timeout) {
    Answer(cookie, CALLBACK_RESULT_TIMEOUT, nullptr);
    return S_OK;
  }
  if (!reply) {
    Answer(cookie, CALLBACK_RESULT_FAILED, nullptr);
    return E_FAIL;
  }
  const BYTE result = reply->Value(CmdKey::kResult, BYTE{1});
  if (result != 0) {
    SKLOG(3, kCsTag, u"CsCmd = 0x%x, SubCmd = 0x%x, Cookie = %lu, Result = %d", DWORD{kCsCmdMicroblog},
          DWORD{MsgSub::kCollectedIds}, cookie, static_cast<int>(result));
  }
  Answer(cookie, result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, reply);
  return S_OK;
}

// Ends the call or sends another round. After a reply that answers some users, the request's list
// holds the users still missing, and the gathered ones wait in mapTweetIdXByCookie_ until the last
// round.
HRESULT CMVSkribIdMgr::OnNewestOfUsers(IMVData* reply, IMVData* request, bool timeout) {
  DWORD cookie = 0;
  if (!request->Get(IdReqKey::kCookie, &cookie)) {
    SKLOG(3, kTag, timeout ? u"拉一批人消息id超时失败1" : u"拉一批人消息id失败");
    return E_FAIL;
  }
  if (timeout || !Succeeded(reply)) {
    if (!timeout) SKLOG(3, kTag, reply ? u"拉一批人消息id Server返回失败" : u"拉一批人消息id失败");
    // When a later round fails, the users gathered before it are dropped and the waiter gets the
    // failure without data.
    mapTweetIdXByCookie_.erase(cookie);
    Answer(cookie, timeout ? CALLBACK_RESULT_TIMEOUT : CALLBACK_RESULT_FAILED, nullptr);
    return timeout ? S_OK : E_FAIL;
  }
  if (CollectTweetIdXForUsers(cookie, reply, request)) {
    // CollectTweetIdXForUsers has taken the answered users out of this list, so the next request
    // asks for the rest alone.
    ComPtr<IMVArray> missing = request->Value(IdReqKey::kUins);
    if (SUCCEEDED(SendTweetIdXForUsersRequest(missing.get(), request->Value(IdReqKey::kReqNum),
                                              request->Value(IdReqKey::kType), cookie)))
      return S_OK;
    // The caller would wait for ever: it hears of the failure instead.
    mapTweetIdXByCookie_.erase(cookie);
    Answer(cookie, CALLBACK_RESULT_FAILED, nullptr);
    return E_FAIL;
  }
  ComPtr<IMVData> answer = Util::Data::CreateMVData();
  auto it = mapTweetIdXByCookie_.find(cookie);
  // No entry exists when no round brought a user; the waiter then gets success with a record that
  // has no list.
  if (it != mapTweetIdXByCookie_.end()) {
    answer->Set(IdKey::kNewIdsOfUsers, it->second);
    mapTweetIdXByCookie_.erase(it);
  }
  Answer(cookie, CALLBACK_RESULT_SUCCEED, answer.get());
  return S_OK;
}

// With A, B and C asked for and A and B answered, both are added to the gathered list, the
// request's list shrinks to C, and true asks for another round. When C answers, the list is empty
// and the result is false.
bool CMVSkribIdMgr::CollectTweetIdXForUsers(DWORD cookie, IMVData* reply, IMVData* request) {
  const WORD per_user = request->Value(IdReqKey::kReqNum);
  const DWORD type = request->Value(IdReqKey::kType);
  ComPtr<IMVArray> uins = request->Value(IdReqKey::kUins);
  ComPtr<IMVArray> answered = reply->Value(IdKey::kNewIdsOfUsers);
  // A reply that answers nobody ends the rounds, since asking again for the same list could go on
  // without end; the users still missing are left out of the final answer.
  if (!uins || !answered || answered->GetCount() == 0) return false;
  // The subscript makes an empty entry on the first round, and the reference lets the next line
  // fill it in place.
  ComPtr<IMVArray>& gathered = mapTweetIdXByCookie_[cookie];
  if (!gathered) gathered = Util::Data::CreateMVArray();
  for (DWORD i = 0; i < answered->GetCount(); ++i) {
    ComPtr<IMVData> user;
    if (answered->GetAt(i, &user) && user) gathered->Append(user);
  }
  // Done before the count below is taken, which is then the number of users still missing.
  Util::SkribCommon::RemoveArrayDataFromOldArray(uins.get(), answered.get());
  // Listeners hear of a round's users at once, ahead of the waiter, which gets them together at
  // the end.
  FireNamed(u"OnGetTweetIdXForUsers", &ISkribMsgMgrEvt::OnGetTweetIdXForUsers, per_user, type, answered.get());
  return uins->GetCount() > 0;
}

SKRIB_OBJECT_ENTRY(CMVSkribIdMgr);

}  // namespace
