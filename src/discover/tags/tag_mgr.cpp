// The tag manager: six requests on the tag codec, their waiting callers by cookie
// or by text key, and the tag events fired before the callers hear.

#include "discover/api/tag_mgr.h"

#include <map>
#include <string>

#include "core/api/callback_key_str_table.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/text/api/common_text.h"
#include "discover/api/tag_codec.h"
#include "net/api/callback_key_table.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_job.h"
#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "platform/services/contact.h"

namespace {

constexpr BYTE kDetailBrief = 1;
constexpr WORD kContentField = 1;

// Shared by the requests that wait by cookie; the first one is 1.
DWORD NextCookie() {
  static DWORD cookie = 0;
  return ++cookie;
}

// The digits are plain ASCII, so widening them one char at a time gives the right text: id 42
// becomes u"42".
std::u16string IdKey(UINT64 id) {
  const std::string text = std::to_string(id);
  return std::u16string(text.begin(), text.end());
}

// The slash keeps pairs apart: uin 12 from 3 gives "12/3" and uin 1 from 23 gives "1/23", where
// both would read "123" without it.
std::u16string PageKey(DWORD uin, WORD from) {
  const std::string text = std::to_string(uin) + "/" + std::to_string(from);
  return std::u16string(text.begin(), text.end());
}

// A reply without a result field takes the default 1 and counts as failed, as does a null reply;
// only an explicit 0 succeeds.
bool Succeeded(IMVDataRead* reply) { return reply && reply->Value(CmdKey::kResult, BYTE{1}) == 0; }

// Each request carries its own cookie or wait key, and the reply and time-out handlers read it
// back from the request, not from the reply. It must therefore be set before Send, and it must
// match what the caller is filed under.
class CMVSkribTagMgr final : public com::Containable<Service<ISkribTagMgr>>, protected CSKCsJobChannel {
 public:
  static constexpr CLSID kClsid = "8AA4DAD0-A25B-4E77-A3F9-F325C0EDEB73"_guid;

  // Each call has a cookie of its own, so two adds of the same tag are two requests and are never
  // joined.
  HRESULT AddTag(BOOL tag_flag, IMVData* tag, IMVCallbackKey* callback) override {
    if (!tag) return E_INVALIDARG;
    const DWORD cookie = NextCookie();
    ComPtr<IMVData> request = NewRequest(TagSub::kAdd);
    if (!request) return E_FAIL;
    request->Set(TagMgrKey::kCookie, cookie);
    // The caller's fields go in before the fixed ones, so the sets below have the last word on the
    // uins, flags, category and status.
    request->CopyFrom(tag);
    const DWORD self = Util::Contact::GetSelfUin();
    request->Set(TagKey::kFromUin, self);
    request->Set(TagKey::kToUin, self);
    request->Set(TagKey::kSetTagListFlag, DWORD{0});
    request->Set(TagKey::kReserved, MVBuffer(kTagReserveBytes, 0));
    request->Set(TagKey::kFlag, DWORD{tag_flag ? 1u : 0u});
    request->Set(TagKey::kCategory, DWORD{0});
    request->Set(TagKey::kStatus, BYTE{0});
    request->Set(TagKey::kReserveTlv, MVBuffer(kTagBodyReserveBytes, 0));
    if (FAILED(Send(request.get()))) return E_FAIL;
    // The caller is filed only once the request has gone out. After a failed send it has the
    // E_FAIL alone, and there is no entry to take back.
    by_cookie_.Add(cookie, callback);
    return S_OK;
  }

  HRESULT AddTagById(UINT64 tag_id, IMVCallbackKey* callback) override {
    return SendKeyed(TagSub::kAddById, add_by_id_, tag_id, callback);
  }

  // Deletes wait in a table apart from adds by id, so a delete never joins an add that is under
  // way for the same id.
  HRESULT DeleteTag(UINT64 tag_id, IMVCallbackKey* callback) override {
    return SendKeyed(TagSub::kDelete, deletes_, tag_id, callback);
  }

  // Callers asking for the same uin and start index share one request. S_FALSE tells a caller that
  // it joined one already sent; the single reply then answers them all.
  HRESULT GetTagList(DWORD uin, WORD from_index, IMVCallbackKey* callback) override {
    const std::u16string key = PageKey(uin, from_index);
    if (tag_lists_.Has(key)) {
      tag_lists_.Add(key, callback);
      return S_FALSE;
    }
    ComPtr<IMVData> request = NewRequest(TagSub::kTagList);
    if (!request) return E_FAIL;
    // OnTagListReply and HandleTimeOut find the waiting callers through this key, so it has to be
    // the very text used with tag_lists_.
    request->Set(TagMgrKey::kWaitKey, key);
    request->Set(TagKey::kToUin, uin);
    request->Set(TagKey::kFromIndex, from_index);
    request->Set(TagKey::kDetailLevel, kDetailBrief);
    request->Set(TagKey::kContainFlag, DWORD{0});
    request->Set(TagKey::kCategory, DWORD{0});
    request->Set(TagKey::kReserveGetReceive, MVBuffer(kTagListReserveBytes, 0));
    request->Set(TagKey::kReserved, MVBuffer(kTagReserveBytes, 0));
    request->Set(TagKey::kReserveAuto, MVBuffer());
    if (FAILED(Send(request.get()))) return E_FAIL;
    tag_lists_.Add(key, callback);
    return S_OK;
  }

  // One call may take several requests: users that a reply leaves out are asked for again under
  // the same cookie, and the callback is fired once, with all that was collected.
  HRESULT GetTagListsOfUsers(IMVArray* uins, WORD count_per_uin, IMVCallbackKey* callback) override {
    if (!uins) return E_INVALIDARG;
    ComPtr<IMVArray> distinct;
    // RemoveFirstUin strikes out one entry for each user record, so a repeated uin would stay
    // pending after its answer and be asked for again.
    SKCommon::API::RemoveRepeatUin(uins, distinct.Put());
    // SendTagListsOfUsers clones the list without a null check, so an empty array stands in for a
    // missing one.
    if (!distinct) distinct = Util::Data::CreateMVArray();
    const DWORD cookie = NextCookie();
    if (FAILED(SendTagListsOfUsers(cookie, distinct.get(), count_per_uin))) return E_FAIL;
    users_[cookie] = Pending{distinct, nullptr};
    by_cookie_.Add(cookie, callback);
    return S_OK;
  }

  // The callback gets the request record itself, with the items under kRequest and the contents,
  // if they came, under kResponse. The caller can thus compare what it asked for with what
  // arrived.
  HRESULT GetTagContents(IMVArray* items, IMVCallbackKey* callback) override {
    if (!items) return E_INVALIDARG;
    const DWORD cookie = NextCookie();
    ComPtr<IMVData> request = NewRequest(TagSub::kContents);
    if (!request) return E_FAIL;
    request->Set(TagMgrKey::kCookie, cookie);
    request->Set(TagMgrKey::kRequest, ComPtr<IMVArray>(items));
    request->Set(TagKey::kReserved, MVBuffer(kTagReserveBytes, 0));
    request->Set(TagKey::kTagInfo, ComPtr<IMVArray>(items));
    ComPtr<IMVArray> fields = Util::Data::CreateMVArray();
    fields->Append(kContentField);
    request->Set(TagKey::kFieldIds, fields);
    if (FAILED(Send(request.get()))) return E_FAIL;
    by_cookie_.Add(cookie, callback);
    return S_OK;
  }

 private:
  // The state of one GetTagListsOfUsers call between its rounds, held in users_ under the cookie
  // until FinishTagListsOfUsers erases it.
  struct Pending {
    ComPtr<IMVArray> uins;       // not answered yet
    ComPtr<IMVArray> collected;  // user records so far; null until a reply brings users
  };

  static ComPtr<IMVData> NewRequest(WORD sub) {
    ComPtr<IMVData> request;
    if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, sub, request.Put(), nullptr)) return nullptr;
    return request;
  }

  // The table passed in must be the one KeyedTable returns for the same sub command; otherwise the
  // reply would look for the callers in another table and they would go on waiting.
  HRESULT SendKeyed(WORD sub, CStrCallbackKeyTable& table, UINT64 tag_id, IMVCallbackKey* callback) {
    const std::u16string key = IdKey(tag_id);
    // While a request for this id is pending the caller only joins it. The entry is removed once
    // the reply or time-out has been fired, and the next call then sends afresh.
    if (table.Has(key)) {
      table.Add(key, callback);
      return S_FALSE;
    }
    ComPtr<IMVData> request = NewRequest(sub);
    if (!request) return E_FAIL;
    const DWORD self = Util::Contact::GetSelfUin();
    request->Set(TagMgrKey::kWaitKey, key);
    request->Set(TagKey::kFromUin, self);
    request->Set(TagKey::kToUin, self);
    request->Set(TagKey::kTagId, tag_id);
    if (sub == TagSub::kAddById) request->Set(TagKey::kSetTagListFlag, DWORD{0});
    request->Set(TagKey::kReserved, MVBuffer(kTagReserveBytes, 0));
    if (FAILED(Send(request.get()))) return E_FAIL;
    table.Add(key, callback);
    return S_OK;
  }

  // Sends one round. The first comes from GetTagListsOfUsers and later ones from the reply
  // handler, all with the same cookie, so each reply finds the same Pending entry and callers.
  HRESULT SendTagListsOfUsers(DWORD cookie, IMVArray* uins, WORD count_per_uin) {
    ComPtr<IMVData> request = NewRequest(TagSub::kUsersTagLists);
    if (!request) return E_FAIL;
    request->Set(TagMgrKey::kCookie, cookie);
    // A copy: the pending list shrinks while this request may still be coded.
    ComPtr<IMVArray> asked;
    if (FAILED(uins->Clone(asked.Put())) || !asked) return E_FAIL;
    request->Set(TagKey::kUins, asked);
    // Rounds narrow the list of users rather than page through their tags, so each one starts at
    // index 0.
    request->Set(TagKey::kFromIndex, WORD{0});
    request->Set(TagKey::kCountPerUin, count_per_uin);
    request->Set(TagKey::kDetailLevel, kDetailBrief);
    request->Set(TagKey::kContainFlag, DWORD{0});
    request->Set(TagKey::kCategory, DWORD{0});
    request->Set(TagKey::kReserve8, MVBuffer(kTagListReserveBytes, 0));
    request->Set(TagKey::kReserved, MVBuffer(kTagReserveBytes, 0));
    request->Set(TagKey::kReserveWord, WORD{0});
    return Send(request.get());
  }

  HRESULT GetCodec(ICmdCodec** out) override { return CreateTagCodec(out); }

  // Null for sub commands that wait by cookie. Both callers use the result unchecked, so they must
  // come here only with the three keyed ones.
  CStrCallbackKeyTable* KeyedTable(WORD sub) {
    switch (sub) {
      case TagSub::kAddById:
        return &add_by_id_;
      case TagSub::kDelete:
        return &deletes_;
      case TagSub::kTagList:
        return &tag_lists_;
      default:
        return nullptr;
    }
  }

  // Routing goes by the request's sub command, so a null reply still reaches its handler and is
  // passed on to the callers as a failure.
  HRESULT HandleReply(IMVData* reply, IMVData* request) override {
    if (!request || !request->HasField(CmdKey::kSubCmd.name)) return E_FAIL;
    switch (request->Value(CmdKey::kSubCmd)) {
      case TagSub::kAdd:
      case TagSub::kAddById:
      case TagSub::kDelete:
        return OnChangeReply(reply, request);
      case TagSub::kTagList:
        return OnTagListReply(reply, request);
      case TagSub::kUsersTagLists:
        return OnTagListsOfUsersReply(reply, request);
      case TagSub::kContents:
        return OnContentsReply(reply, request);
      default:
        return E_FAIL;
    }
  }

  // The record of a change: the reply with the request's fields beside its own.
  static ComPtr<IMVData> ChangeRecord(IMVData* reply, IMVData* request) {
    if (!reply) return ComPtr<IMVData>(request);
    ComPtr<IMVData> data;
    // The merge works on a clone, which leaves the request as it was sent. If cloning fails, the
    // callers get the reply alone.
    if (FAILED(request->Clone(data.Put())) || !data) return ComPtr<IMVData>(reply);
    data->CopyFrom(reply);
    return data;
  }

  // Listeners hear of a change only when it succeeded, and before the callers do. The callers are
  // fired either way, with the merged record.
  HRESULT OnChangeReply(IMVData* reply, IMVData* request) {
    const WORD sub = request->Value(CmdKey::kSubCmd);
    DWORD cookie = 0;
    std::u16string key;
    // An add is matched by cookie, the other two by wait key. Without its identifier the callers
    // can't be found, so nothing is fired.
    if (sub == TagSub::kAdd ? !request->Get(TagMgrKey::kCookie, &cookie) : !request->Get(TagMgrKey::kWaitKey, &key)) {
      return E_FAIL;
    }
    LONG result = CALLBACK_RESULT_FAILED;
    if (Succeeded(reply)) {
      result = CALLBACK_RESULT_SUCCEED;
      if (sub == TagSub::kDelete) {
        // A delete reports the id that was asked for, while both kinds of add take the id from the
        // reply.
        Fire(&ISkribTagEvt::OnTagDeleted, request->Value(TagKey::kTagId));
      } else {
        Fire(&ISkribTagEvt::OnTagAdded, reply->Value(TagKey::kTagId));
      }
    }
    ComPtr<IMVData> data = ChangeRecord(reply, request);
    if (sub == TagSub::kAdd) {
      by_cookie_.Fire(result, cookie, data.get());
      by_cookie_.Remove(cookie);
    } else {
      CStrCallbackKeyTable* table = KeyedTable(sub);
      table->Fire(result, key, data.get());
      table->Remove(key);
    }
    return S_OK;
  }

  // Callers get the reply as it came, null included, so they must look at the result before
  // reading the page.
  HRESULT OnTagListReply(IMVData* reply, IMVData* request) {
    std::u16string key;
    if (!request->Get(TagMgrKey::kWaitKey, &key)) return E_FAIL;
    tag_lists_.Fire(Succeeded(reply) ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, key, reply);
    tag_lists_.Remove(key);
    return S_OK;
  }

  HRESULT OnContentsReply(IMVData* reply, IMVData* request) {
    DWORD cookie = 0;
    if (!request->Get(TagMgrKey::kCookie, &cookie)) return E_FAIL;
    LONG result = CALLBACK_RESULT_FAILED;
    ComPtr<IMVArray> contents;
    // Success needs both a zero result and a contents array. An empty array still counts as
    // success here, and it is for the caller to notice that it holds nothing.
    if (Succeeded(reply) && reply->Get(TagKey::kContents, &contents) && contents) {
      // The registry learns the contents before the caller that asked for them hears.
      Fire(&ISkribTagEvt::OnTagContentListUpdate_Internal, contents.get());
      result = CALLBACK_RESULT_SUCCEED;
    }
    // The callers read the outcome from the request, so kResponse is present exactly when contents
    // came; a leftover value would pass for an answer.
    if (contents) {
      request->Set(TagMgrKey::kResponse, contents);
    } else {
      request->Remove(TagMgrKey::kResponse.name);
    }
    by_cookie_.Fire(result, cookie, request);
    by_cookie_.Remove(cookie);
    return S_OK;
  }

  // Collects the users of this round and asks again for those still pending. With 7, 8 and 9 asked
  // and 7 and 8 answered, the count goes from 3 to 1 and a request for 9 alone follows. If that
  // reply brings other users only, the count stays at 1 and the call finishes.
  HRESULT OnTagListsOfUsersReply(IMVData* reply, IMVData* request) {
    DWORD cookie = 0;
    if (!request->Get(TagMgrKey::kCookie, &cookie)) return E_FAIL;
    auto it = users_.find(cookie);
    if (it == users_.end() || !it->second.uins) return E_FAIL;
    if (!Succeeded(reply)) {
      // A failure in a later round still hands over the users collected in earlier ones, beside
      // the failed result.
      FinishTagListsOfUsers(cookie, CALLBACK_RESULT_FAILED);
      return S_OK;
    }
    ComPtr<IMVArray> users;
    if (!reply->Get(TagKey::kUsers, &users) || !users) {
      // A good reply without a users array ends the rounds as a success, with whatever was
      // collected before.
      FinishTagListsOfUsers(cookie, CALLBACK_RESULT_SUCCEED);
      return S_OK;
    }
    Pending& pending = it->second;
    if (!pending.collected) pending.collected = Util::Data::CreateMVArray();
    users->AppendTo(pending.collected.get());
    // Taken before the removals, so that the comparison below shows whether this reply made
    // progress.
    const DWORD before = pending.uins->GetCount();
    for (DWORD i = 0; i < users->GetCount(); ++i) {
      ComPtr<IMVData> user;
      if (!users->GetAt(i, &user) || !user) continue;
      RemoveFirstUin(pending.uins.get(), user->Value(TagKey::kTagUin));
    }
    // A reply that answers none of the users left would only bring the same request back.
    const DWORD left = pending.uins->GetCount();
    if (left > 0 && left < before &&
        SUCCEEDED(SendTagListsOfUsers(cookie, pending.uins.get(), request->Value(TagKey::kCountPerUin)))) {
      return S_OK;
    }
    FinishTagListsOfUsers(cookie, CALLBACK_RESULT_SUCCEED);
    return S_OK;
  }

  static void RemoveFirstUin(IMVArray* uins, DWORD uin) {
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD value = 0;
      if (uins->GetAt(i, &value) && value == uin) {
        uins->RemoveAt(i);
        return;
      }
    }
  }

  // The one way out for a call for several users, whether it was answered, failed or timed out.
  void FinishTagListsOfUsers(DWORD cookie, LONG result) {
    auto it = users_.find(cookie);
    if (it == users_.end() || !it->second.uins) {
      by_cookie_.Fire(result, cookie, nullptr);
      by_cookie_.Remove(cookie);
      return;
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    // The field is left out when no reply brought users, so callers must expect a record without
    // it.
    if (it->second.collected) record->Set(TagKey::kUsers, it->second.collected);
    // The entry goes before the callers are fired. The record already holds the collected array,
    // and a callback that calls into the manager finds no stale state under this cookie.
    users_.erase(it);
    by_cookie_.Fire(result, cookie, record.get());
    by_cookie_.Remove(cookie);
  }

  // Mirrors HandleReply for a request that got no answer: the same cookie or key is read back, the
  // callers get the time-out result, and their entry is removed.
  HRESULT HandleTimeOut(IMVData* request) override {
    if (!request || !request->HasField(CmdKey::kSubCmd.name)) return E_FAIL;
    const WORD sub = request->Value(CmdKey::kSubCmd);
    DWORD cookie = 0;
    std::u16string key;
    switch (sub) {
      case TagSub::kAdd:
      case TagSub::kContents:
        if (!request->Get(TagMgrKey::kCookie, &cookie)) return E_FAIL;
        // A contents request is passed along so that its caller can still read kRequest and learn
        // which items went unanswered. An add gets null.
        by_cookie_.Fire(CALLBACK_RESULT_TIMEOUT, cookie, sub == TagSub::kContents ? request : nullptr);
        by_cookie_.Remove(cookie);
        return S_OK;
      case TagSub::kAddById:
      case TagSub::kDelete:
      case TagSub::kTagList: {
        if (!request->Get(TagMgrKey::kWaitKey, &key)) return E_FAIL;
        CStrCallbackKeyTable* table = KeyedTable(sub);
        table->Fire(CALLBACK_RESULT_TIMEOUT, key, sub == TagSub::kTagList ? nullptr : request);
        table->Remove(key);
        return S_OK;
      }
      case TagSub::kUsersTagLists:
        if (!request->Get(TagMgrKey::kCookie, &cookie)) return E_FAIL;
        FinishTagListsOfUsers(cookie, CALLBACK_RESULT_TIMEOUT);
        return S_OK;
      default:
        return E_FAIL;
    }
  }

  // Shared by AddTag, GetTagListsOfUsers and GetTagContents. Their cookies come from one counter,
  // so they don't clash.
  CCallbackKeyTable by_cookie_;
  CStrCallbackKeyTable add_by_id_;
  CStrCallbackKeyTable deletes_;
  CStrCallbackKeyTable tag_lists_;
  std::map<DWORD, Pending> users_;
};

SKRIB_OBJECT_ENTRY(CMVSkribTagMgr);

}  // namespace
