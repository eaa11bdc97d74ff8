// The relation manager: pages of idols and fans, the own idols paged to the end
// once, and the related users of the own account.

#include "social/api/relation_mgr.h"

#include <set>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/api/singleton.h"
#include "net/api/callback_key_list.h"
#include "net/api/callback_key_table.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_job.h"
#include "net/api/record_helpers.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/contact.h"
#include "platform/services/idol_list.h"
#include "platform/services/push_notify_evt.h"
#include "platform/services/user_record_service.h"
#include "social/relations/relation_codec.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|CsCmd";
constexpr WORD kIdolPageSize = 30;
constexpr std::size_t kExtBytes = 4;
constexpr BYTE kResultUnread = 1;
constexpr BYTE kLastPage = 1;
constexpr WORD kTimeField = 2001;
constexpr WORD kTimeFieldOther = 2201;

enum class IdolsState { kNever, kAsked, kAnswered };

/// Cookies of the page and relative requests, one counter for the process.
DWORD NextCookie() {
  static DWORD last = 0;
  return ++last;
}

class CMVSkribRelationMgr final : public Service<ISkribRelationMgr, SkribPushNotifyDefaults<>>,
                                  protected CSKCsJobChannel {
 public:
  static constexpr CLSID kClsid = "05933CE3-EF19-46A8-8DE5-2EEFC6B2FE67"_guid;

  HRESULT GetFansList(DWORD uin, DWORD sort, DWORD start, WORD count, IMVCallbackKey* callback) override {
    return SendPage(Relation::kSubCmdFans, uin, sort, start, count, callback, nullptr);
  }
  HRESULT GetIdolList(DWORD uin, DWORD sort, DWORD start, WORD count, IMVCallbackKey* callback,
                      IMVData* scene) override {
    return SendPage(Relation::kSubCmdIdols, uin, sort, start, count, callback, scene);
  }
  HRESULT UpdateMyIdols(DWORD sort, ISkribReplyCallback* sink, IMVData* scene) override;
  HRESULT UpdateRelativeList(DWORD flags, WORD count, IMVArray* conditions, IMVCallbackKey* callback) override;

  // The own account acted on users: their account records are loaded.
  HRESULT OnNewFansPush(DWORD add, DWORD, DWORD actor, const std::set<DWORD>* targets) override {
    if (add == 0 || actor != Util::Contact::GetSelfUin() || !targets) return S_OK;
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    ComPtr<IUserRecordService> users = Util::Core::GetService<IUserRecordService>();
    if (!uins || !users) return S_OK;
    for (DWORD uin : *targets) uins->Append(uin);
    users->UpdateAccountInfo(uins.get(), nullptr, nullptr, 0);
    return S_OK;
  }

 private:
  HRESULT GetCodec(ICmdCodec** out) override { return Relation::CRelationCodec::Create(out); }
  HRESULT HandleReply(IMVData* reply, IMVData* request) override;
  HRESULT HandleTimeOut(IMVData* request) override;

  HRESULT SendPage(WORD sub, DWORD uin, DWORD sort, DWORD start, WORD count, IMVCallbackKey* callback, IMVData* scene);
  bool SendIdolsPage(DWORD start, IMVData* scene);
  void OnPage(IMVData* reply, DWORD cookie);
  void OnRelatives(IMVData* reply, DWORD cookie);
  void OnIdolsPage(IMVData* reply);
  void FinishIdols(LONG result, bool restart = false);
  void Answer(DWORD cookie, LONG result, IMVData* record);

  CCallbackKeyTable waiters_;
  DWORD next_start_ = 0;
  DWORD sort_ = 1;
  ComPtr<IMVArray> collected_ = Util::Data::CreateMVArray();
  IdolsState idols_state_ = IdolsState::kNever;
  CCallbackKeyList idol_waiters_;
  Subscription pushes_ = Listen<ISkribPushNotifyEvt>(this);
};

HRESULT CMVSkribRelationMgr::SendPage(WORD sub, DWORD uin, DWORD sort, DWORD start, WORD count,
                                      IMVCallbackKey* callback, IMVData* scene) {
  const DWORD cookie = NextCookie();
  ComPtr<IMVData> request;
  if (!SKNetwork::API::CreateCmdData(kCsCmdMicroblog, sub, request.Put(), scene)) return E_FAIL;
  request->Set(SubKey::kUin, uin);
  request->Set(RelationKey::kSortFlag, sort);
  request->Set(SubKey::kBufExt, MVBuffer(kExtBytes, 0));
  request->Set(RelationKey::kStartIndex, start);
  request->Set(RelationKey::kReqNum, count);
  request->Set(CmdKey::kCookie, cookie);
  if (FAILED(Send(request.get()))) return E_FAIL;
  waiters_.Add(cookie, callback);
  return S_OK;
}

HRESULT CMVSkribRelationMgr::UpdateRelativeList(DWORD flags, WORD count, IMVArray* conditions,
                                                IMVCallbackKey* callback) {
  if (count > kMaxRelatives) return E_FAIL;
  const DWORD cookie = NextCookie();
  ComPtr<IMVData> request;
  if (!SKNetwork::API::CreateCmdData(kCsCmdMicroblog, Relation::kSubCmdRelatives, request.Put(), nullptr)) {
    return E_FAIL;
  }
  request->Set(CmdKey::kCookie, cookie);
  request->Set(RelationKey::kToUin, Util::Contact::GetSelfUin());
  request->Set(SubKey::kExt, DWORD{0});
  request->Set(RelationKey::kFlag, flags);
  request->Set(RelationKey::kReqNum, count);
  if (conditions) request->Set(RelationKey::kExt, ComPtr<IMVArray>(conditions));
  if (FAILED(Send(request.get()))) return E_FAIL;
  waiters_.Add(cookie, callback);
  return S_OK;
}

HRESULT CMVSkribRelationMgr::UpdateMyIdols(DWORD sort, ISkribReplyCallback* sink, IMVData* scene) {
  if (idols_state_ == IdolsState::kAsked) {
    idol_waiters_.Add(sink);
    return E_PENDING;
  }
  if (idols_state_ == IdolsState::kAnswered) return S_FALSE;
  sort_ = sort;
  next_start_ = 0;
  if (!SendIdolsPage(0, scene)) {
    sort_ = 1;
    return E_FAIL;
  }
  idol_waiters_.Add(sink);
  idols_state_ = IdolsState::kAsked;
  return S_OK;
}

// The own idols' pages carry no cookie: that is how their replies are told apart.
bool CMVSkribRelationMgr::SendIdolsPage(DWORD start, IMVData* scene) {
  ComPtr<IMVData> request;
  if (!SKNetwork::API::CreateCmdData(kCsCmdMicroblog, Relation::kSubCmdIdols, request.Put(), scene)) return false;
  request->Set(SubKey::kUin, Util::Contact::GetSelfUin());
  request->Set(RelationKey::kSortFlag, sort_);
  request->Set(SubKey::kBufExt, MVBuffer(kExtBytes, 0));
  request->Set(Relation::kSign, MVBuffer());
  request->Set(RelationKey::kStartIndex, start);
  request->Set(RelationKey::kReqNum, kIdolPageSize);
  return SUCCEEDED(Send(request.get()));
}

HRESULT CMVSkribRelationMgr::HandleReply(IMVData* reply, IMVData* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub)) return E_FAIL;
  const DWORD cookie = request->Value(CmdKey::kCookie);
  switch (sub) {
    case Relation::kSubCmdIdols:
      if (cookie == 0) {
        OnIdolsPage(reply);
        return S_OK;
      }
      [[fallthrough]];
    case Relation::kSubCmdFans:
      if (cookie == 0) return E_FAIL;
      OnPage(reply, cookie);
      return S_OK;
    case Relation::kSubCmdRelatives:
      if (cookie == 0) return E_FAIL;
      OnRelatives(reply, cookie);
      return S_OK;
    default:
      return E_FAIL;
  }
}

HRESULT CMVSkribRelationMgr::HandleTimeOut(IMVData* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub)) return E_FAIL;
  const DWORD cookie = request->Value(CmdKey::kCookie);
  if (sub == Relation::kSubCmdIdols && cookie == 0) {
    // A timed-out update may be started again, from the first page.
    FinishIdols(CALLBACK_RESULT_TIMEOUT, true);
    return S_OK;
  }
  if (sub != Relation::kSubCmdIdols && sub != Relation::kSubCmdFans && sub != Relation::kSubCmdRelatives) {
    return E_FAIL;
  }
  if (cookie == 0) return E_FAIL;
  Answer(cookie, CALLBACK_RESULT_TIMEOUT, nullptr);
  return S_OK;
}

void CMVSkribRelationMgr::Answer(DWORD cookie, LONG result, IMVData* record) {
  for (const ComPtr<IMVCallbackKey>& waiter : waiters_.Take(cookie)) {
    if (waiter) waiter->OnCallback(result, cookie, record);
  }
}

void CMVSkribRelationMgr::OnPage(IMVData* reply, DWORD cookie) {
  if (!reply) {
    Answer(cookie, CALLBACK_RESULT_FAILED, nullptr);
    return;
  }
  const BYTE result = reply->Value(CmdKey::kResult, kResultUnread);
  ComPtr<IMVData> page = Util::Data::CreateMVData();
  if (result != 0 || !page) {
    Answer(cookie, CALLBACK_RESULT_FAILED, nullptr);
    return;
  }
  page->Set(CmdKey::kResult, result);
  page->CopyField(reply, SubKey::kUin.name);
  page->CopyField(reply, RelationKey::kOver.name);
  page->CopyField(reply, RelationKey::kTotal.name);
  ComPtr<IMVArray> friends;
  // An empty page has no users at all: it is answered without the array.
  if (reply->Get(RelationKey::kFriends, &friends) && friends) {
    ComPtr<IMVArray> users = Util::Data::CreateMVArray();
    if (!users) {
      Answer(cookie, CALLBACK_RESULT_FAILED, nullptr);
      return;
    }
    page->Set(RelationKey::kFriends, users);
    for (DWORD i = 0; i < friends->GetCount(); ++i) {
      ComPtr<IMVData> entry;
      ComPtr<IMVData> user = Util::Data::CreateMVData();
      if (!friends->GetAt(i, &entry) || !entry || !user) continue;
      user->CopyField(entry.get(), SubKey::kUin.name);
      user->CopyField(entry.get(), RelationKey::kGroupIds.name);
      ComPtr<IMVArray> tlvs;
      entry->Get(Key<ComPtr<IMVArray>>{u"arrTLVInfo"}, &tlvs);
      DWORD time = 0;
      if (Util::SkribCommon::GetUpdatedValue_DWord(tlvs.get(), kTimeField, time) ||
          Util::SkribCommon::GetUpdatedValue_DWord(tlvs.get(), kTimeFieldOther, time)) {
        user->Set(RelationKey::kTime, time);
      }
      users->Append(user);
    }
  }
  Answer(cookie, CALLBACK_RESULT_SUCCEED, page.get());
}

void CMVSkribRelationMgr::OnRelatives(IMVData* reply, DWORD cookie) {
  if (!reply) {
    Answer(cookie, CALLBACK_RESULT_FAILED, nullptr);
    return;
  }
  const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
  SKLOG(3, kLogTag, u"CMVSkribRelationMgr 0xf7b1 cResult = %lu, cookie = %lu", DWORD{result}, cookie);
  if (result == 0) {
    Answer(cookie, CALLBACK_RESULT_SUCCEED, reply);
  } else {
    Answer(cookie, CALLBACK_RESULT_FAILED, nullptr);
  }
}

void CMVSkribRelationMgr::OnIdolsPage(IMVData* reply) {
  if (!reply) {
    FinishIdols(CALLBACK_RESULT_FAILED, true);
    return;
  }
  const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
  idols_state_ = IdolsState::kAnswered;
  if (result != 0) {
    FinishIdols(CALLBACK_RESULT_FAILED);
    return;
  }
  const BYTE over = reply->Value(RelationKey::kOver, BYTE{0});
  const WORD total = reply->Value(RelationKey::kTotal, WORD{0});
  next_start_ += total;
  ComPtr<IMVArray> friends;
  if (reply->Get(RelationKey::kFriends, &friends) && friends && collected_) {
    // The idols are kept past their page's reply: as copies of their own, so that the reply can go.
    ComPtr<IMVData> page = Util::Data::CreateMVData(), kept = Util::Data::CreateMVData();
    page->Set(RelationKey::kFriends, friends);
    if (ComPtr<IMVArray> copied; SUCCEEDED(Util::Data::CopyMVDataOwned(kept.get(), page.get())) &&
                                 kept->Get(RelationKey::kFriends, &copied) && copied)
      friends = copied;
    friends->AppendTo(collected_.get());
  }
  // An empty page ends the paging as a last page does: asking again would bring the same page.
  if (over == kLastPage || total == 0) {
    FinishIdols(CALLBACK_RESULT_SUCCEED);
    return;
  }
  if (!SendIdolsPage(next_start_, nullptr)) FinishIdols(CALLBACK_RESULT_FAILED);
}

// Only a complete update replaces the host's idols and is announced. With `restart`
// the next update starts over with nothing collected.
void CMVSkribRelationMgr::FinishIdols(LONG result, bool restart) {
  if (result == CALLBACK_RESULT_SUCCEED) {
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    for (DWORD i = 0; uins && collected_ && i < collected_->GetCount(); ++i) {
      ComPtr<IMVData> user;
      collected_->GetAt(i, &user);
      uins->Append(user ? user->Value(SubKey::kUin) : DWORD{0});
    }
    if (ComPtr<IIdolList> idols = Util::Core::GetSingleton<IIdolList>()) idols->SetIdols(uins.get());
    FireNamed(u"OnUpdateMyIdolsFinish", &ISkribRelationEvt::OnUpdateMyIdolsFinish, DWORD{1}, uins.get());
  }
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (record) record->Set(RelationKey::kFriends, collected_);
  next_start_ = 0;
  sort_ = 1;
  if (restart) {
    idols_state_ = IdolsState::kNever;
    collected_ = Util::Data::CreateMVArray();
  }
  // Taken out first: a sink that asks again is answered by the next update.
  idol_waiters_.Answer(result, record.get());
}

SKRIB_OBJECT_ENTRY(CMVSkribRelationMgr);

}  // namespace
