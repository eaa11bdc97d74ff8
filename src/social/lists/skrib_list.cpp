// The one object of a named list: attributes as the server reported them, the
// requests that change the list, and its member, follower and message arrays.

#include <algorithm>
#include <array>
#include <set>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "net/api/callback_key_list.h"
#include "net/api/request_keys.h"
#include "platform/com/dispatch.h"
#include "platform/services/contact.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"
#include "social/lists/list_objects.h"
#include "social/lists/list_sender.h"

namespace Lists {

namespace {

constexpr const char16_t* kInfoTag = u"Skrib|ListInfo";
constexpr const char16_t* kListTag = u"Skrib|List";
constexpr BYTE kOptAdd = 1;
constexpr BYTE kOptSubtract = 2;
constexpr WORD kShareCountField = 15008;

// The numeric attributes in the order of their bits, with the log line of each.
struct NumberAttr {
  const Key<DWORD>* key;
  const char16_t* log;
};
// A row's index is also its slot in `numbers_`, its bit in `known_` and the literal in its getter.
// Moving a row means changing all of these together.
constexpr std::array<NumberAttr, 8> kNumbers = {{
    {&ListKey::kCreateUin, u"CreateUin = %lu"},
    {&ListKey::kUserCount, u"dwUserCount = %lu"},
    {&ListKey::kFansCount, u"dwFansCount = %lu"},
    {&ListKey::kCreateTime, u"dwCreateTime = %lu"},
    {&ListKey::kModifyTime, u"dwModifyTime = %lu"},
    {&ListKey::kStatus, u"dwListStatus = %lu"},
    {&ListKey::kShareCount, u"dwShareCount = %lu"},
    {&ListKey::kMsgFilter, u"dwMsgFilter = %lu"},
}};
// These two must follow the rows of kNumbers: kUserCount is row 1 and kStatus row 5.
constexpr std::size_t kUserCountSlot = 1;
constexpr std::size_t kStatusSlot = 5;

struct TextAttr {
  const Key<std::u16string>* key;
  const char16_t* log;
};
// The bits of the texts start at ListAttr::kName and go up by one for each row, so the order
// matters here as well.
constexpr std::array<TextAttr, 3> kTexts = {{
    {&ListKey::kListName, u"bsListName = %s"},
    {&ListKey::kListDesc, u"bsListDesc = %s"},
    {&ListKey::kListTag, u"bsListTag = %s"},
}};

// A null array gives an empty vector, and elements that can't be read as a uin are left out.
std::vector<DWORD> UinsOf(IMVArray* array) {
  std::vector<DWORD> out;
  for (DWORD i = 0; array && i < array->GetCount(); ++i) {
    DWORD uin = 0;
    if (array->GetAt(i, &uin)) out.push_back(uin);
  }
  return out;
}

// Holds the attributes known so far and marks each in `known_`, so that "never reported" differs
// from 0 or an empty text. Values change through SetListInfo, and the user count also through
// OnUsersReply. Listeners hear of changes by events, the caller of a command by its sink.
class CSkribList final : public com::Object<ISkribList, ISkribListInfo, com::NoClassInfo>, private CListSender {
 public:
  static constexpr CLSID kClsid = "BCE698A3-04B1-4C41-90D6-ABDB100402C0"_guid;

  HRESULT SetListId(UINT64 list_id, DWORD) override {
    id_ = list_id;
    return S_OK;
  }
  HRESULT GetListId(UINT64* out) override {
    if (out) *out = id_;
    return S_OK;
  }

  HRESULT AddUsers(IMVArray* uins, ISkribReplyCallback* sink) override { return SendUsers(kSubAddUsers, uins, sink); }
  HRESULT DelUsers(IMVArray* uins, ISkribReplyCallback* sink) override { return SendUsers(kSubDelUsers, uins, sink); }

  // The three arrays are made on first request with the id held at that moment, so SetListId has
  // to come first. Later calls hand out the same array.
  HRESULT GetUserArray(ISkribListArray** out) override { return HandOut(members_, &MakeMemberArray, out); }
  HRESULT GetFollowArray(ISkribListArray** out) override { return HandOut(followers_, &MakeFollowerArray, out); }
  HRESULT GetMsgArray(ISkribListMsgArray** out) override { return HandOut(messages_, &MakeMsgArray, out); }

  HRESULT QueryListInfo(DWORD attributes, ISkribReplyCallback* sink) override {
    if (attributes == 0) return E_FAIL;
    ComPtr<ISkribListMgr> mgr = GetListMgr();
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    if (!mgr || !ids) return E_FAIL;
    ids->Append(id_);
    // The query goes through the manager instead of this object's own channel, as a request for an
    // array with a single id.
    return mgr->QueryListInfo(ids.get(), attributes, sink);
  }

  HRESULT ChangeShareCount(DWORD value, BOOL add, ISkribReplyCallback* sink) override {
    if (value == 0) return E_FAIL;
    ComPtr<IMVData> request = NewListRequest(kSubChangeField);
    ComPtr<IMVArray> changes = Util::Data::CreateMVArray();
    ComPtr<IMVData> change = Util::Data::CreateMVData();
    if (!request || !changes || !change) return E_FAIL;
    request->Set(ListKey::kListId, id_);
    // The direction goes into kOptType and `value` stays an unsigned amount, which is why an
    // amount of 0 is refused above.
    request->Set(ListKey::kOptType, add ? kOptAdd : kOptSubtract);
    change->Set(ListKey::kFieldId, kShareCountField);
    change->Set(ListKey::kFieldValue, value);
    changes->Append(change);
    request->Set(ListKey::kFieldInfo, changes);
    SetSink(request.get(), sink);
    return SendListCmd(request.get());
  }

  HRESULT ModifyList(IMVData* data, ISkribReplyCallback* sink) override {
    if (!data) return E_FAIL;
    ComPtr<IMVData> request = NewListRequest(kSubModify);
    if (!request) return E_FAIL;
    request->Set(ListKey::kStatus, data->Value(ListKey::kPrivateList) ? kListStatusPrivate : DWORD{0});
    request->CopyFrom(data);
    // The id is set after CopyFrom, so a kListId in the caller's data can't direct the change to
    // another list.
    request->Set(ListKey::kListId, id_);
    SetSink(request.get(), sink);
    return SendListCmd(request.get());
  }

  HRESULT GetCreateUin(DWORD* out) override { return Number(0, out); }
  HRESULT GetUserCount(DWORD* out) override { return Number(1, out); }
  HRESULT GetFansCount(DWORD* out) override { return Number(2, out); }
  HRESULT GetCreateTime(DWORD* out) override { return Number(3, out); }
  HRESULT GetModifyTime(DWORD* out) override { return Number(4, out); }
  HRESULT GetStatus(DWORD* out) override { return Number(5, out); }
  HRESULT GetShareCount(DWORD* out) override { return Number(6, out); }
  HRESULT GetMsgFilter(DWORD* out) override { return Number(7, out); }
  HRESULT GetListName(BSTR* out) override { return Text(0, out); }
  HRESULT GetListDesc(BSTR* out) override { return Text(1, out); }
  HRESULT GetListTag(BSTR* out) override { return Text(2, out); }

  HRESULT GetMissingInfoFlag(DWORD* out) override {
    // A set bit means that the attribute is still unknown. With the creator and the fan count
    // reported, bits 0 and 2 are cleared and the rest of kAll remains to be queried.
    if (out) *out = ListAttr::kAll & ~known_;
    return S_OK;
  }

  HRESULT LockRaiseInfoChangedExt() override {
    ++lock_;
    return S_OK;
  }
  HRESULT UnLockRaiseInfoChangedExt() override {
    // Locks nest: after two locks the first unlock brings the counter to 1 and stays silent, and
    // the second reaches 0 and fires. An unlock without a lock is brought back to 0 and fires too.
    // The event doesn't depend on whether anything changed meanwhile.
    if (--lock_ <= 0) {
      lock_ = 0;
      SKLOG(3, kListTag, u"UnLockRaiseInfoChangedExt OnListInfoChanged");
      FireNamed(u"OnListInfoChanged", &ISkribListEvt::OnListInfoChanged, id_);
    }
    return S_OK;
  }

  HRESULT SetListInfo(IMVData* record) override {
    if (!record) return E_FAIL;
    ComPtr<ISkribList> self(this);  // a listener may drop the last other reference
    for (std::size_t i = 0; i < kNumbers.size(); ++i) {
      DWORD value = 0;
      // A record may be partial. An attribute it doesn't carry keeps its earlier value and its
      // bit.
      if (!record->Get(*kNumbers[i].key, &value)) continue;
      numbers_[i] = value;
      known_ |= DWORD{1} << i;
      SKLOG(3, kInfoTag, kNumbers[i].log, value);
      // The status is a set of flags, so the deleted flag is tested by itself and other flags may
      // be set beside it.
      if (i == kStatusSlot && (value & kListStatusDeleted)) {
        FireNamed(u"OnDeleteList", &ISkribListEvt::OnDeleteList, id_);
      }
    }
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
      std::u16string value;
      if (!record->Get(*kTexts[i].key, &value)) continue;
      texts_[i] = value;
      // For the description i is 1, which gives the bit just above kName. Text uses the same shift
      // to test it.
      known_ |= ListAttr::kName << i;
      SKLOG(3, kInfoTag, kTexts[i].log, CMVStringW(value));
    }
    // Fires once for the whole record, after the values are stored, so a listener reads the new
    // ones through the getters.
    FireNamed(u"OnListInfoChanged", &ISkribListEvt::OnListInfoChanged, id_);
    return S_OK;
  }

 private:
  HRESULT SendUsers(WORD sub, IMVArray* uins, ISkribReplyCallback* sink) {
    if (!uins) return E_FAIL;
    ComPtr<IMVData> request = NewListRequest(sub);
    if (!request) return E_FAIL;
    request->Set(ListKey::kListId, id_);
    request->Set(ListKey::kUins, ComPtr<IMVArray>(uins));
    SetSink(request.get(), sink);
    return SendListCmd(request.get());
  }

  template <class I>
  HRESULT HandOut(ComPtr<I>& slot, ComPtr<I> (*make)(UINT64), I** out) {
    // Unlike the attribute getters, this requires `out`, and checks it before an array is made.
    if (!out) return E_POINTER;
    // A failed make leaves the slot empty, so the next call tries again.
    if (!slot) slot = make(id_);
    if (!slot) return E_FAIL;
    slot.CopyTo(out);
    return S_OK;
  }

  HRESULT Number(std::size_t slot, DWORD* out) {
    // Fails for an attribute that was never reported, so a caller can tell an unknown count from a
    // count of 0.
    if (!(known_ & (DWORD{1} << slot))) return E_FAIL;
    if (out) *out = numbers_[slot];
    return S_OK;
  }
  HRESULT Text(std::size_t slot, BSTR* out) {
    if (!(known_ & (ListAttr::kName << slot))) return E_FAIL;
    // The caller gets a string of its own, separate from `texts_`, and has to free it.
    if (out) *out = CMVBSTR(texts_[slot]).Copy();
    return S_OK;
  }

  void OnListReply(WORD sub, IMVData* reply, IMVData* request) override {
    switch (sub) {
      case kSubAddUsers:
      case kSubDelUsers:
        OnUsersReply(sub == kSubAddUsers, reply, request);
        break;
      case kSubModify:
        OnModifyReply(reply, request);
        break;
      case kSubChangeField:
        OnChangeReply(reply, request);
        break;
      default:
        break;
    }
  }

  void OnListTimeOut(WORD sub, IMVData* request) override {
    // Other sub-commands leave here, before a record is built or the sink is called.
    if (sub != kSubAddUsers && sub != kSubDelUsers && sub != kSubModify && sub != kSubChangeField) return;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    record->Set(ListKey::kListId, id_);
    if (sub == kSubAddUsers || sub == kSubDelUsers) {
      record->Set(ListKey::kRequestArray, request->Value(ListKey::kUins));
    } else if (sub == kSubModify) {
      record->Set(ListKey::kRequestData, ComPtr<IMVData>(request));
    }
    Answer(SinkOf(request).get(), CALLBACK_RESULT_TIMEOUT, record.get());
  }

  void OnUsersReply(bool add, IMVData* reply, IMVData* request) {
    ComPtr<ISkribList> self(this);
    // The sink is taken out before any event fires, so it is held by this method while the
    // listeners run.
    ComPtr<ISkribReplyCallback> sink = SinkOf(request);
    ComPtr<IMVArray> asked = request->Value(ListKey::kUins);
    ComPtr<IMVArray> refused = reply->Value(ListKey::kUins);
    const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
    if (result == 0) {
      const std::vector<DWORD> requested = UinsOf(asked.get());
      const std::vector<DWORD> failed = UinsOf(refused.get());
      const std::set<DWORD> not_done(failed.begin(), failed.end());
      ComPtr<IMVArray> done = Util::Data::CreateMVArray();
      bool self_left = false;
      for (DWORD uin : requested) {
        // Requested 11, 12 and 13 with 12 refused, `done` holds 11 and 13, and the events below
        // carry just these two.
        if (not_done.count(uin)) continue;
        done->Append(uin);
        self_left = self_left || (!add && uin == Util::Contact::GetSelfUin());
      }
      // Done before the events, so a listener that asks for the user's lists no longer finds this
      // one.
      if (self_left) ForgetSelfMembership();
      // An unknown count is not adjusted, since there is no base to add to. The size test keeps
      // the unsigned subtraction below from wrapping if the server names more users than were
      // asked for.
      if ((known_ & ListAttr::kUserCount) && failed.size() <= requested.size()) {
        const DWORD changed = static_cast<DWORD>(requested.size() - failed.size());
        DWORD& count = numbers_[kUserCountSlot];
        // With two users changed, a count of 10 becomes 12 on adding and 8 on removing. Removing
        // two from a count of 1 gives 0 instead of wrapping.
        count = add ? count + changed : (changed >= count ? 0 : count - changed);
        SKLOG(3, kListTag, u"cresult == 0");
        // While a lock is held the count changes silently, and the last unlock fires the event
        // instead.
        if (lock_ == 0) {
          SKLOG(3, kListTag, u"cresult == 0 CallExtension->OnListInfoChanged");
          FireNamed(u"OnListInfoChanged", &ISkribListEvt::OnListInfoChanged, id_);
        }
      }
      if (add) {
        FireNamed(u"OnListAddUser", &ISkribListEvt::OnListAddUser, id_, done.get());
      } else {
        FireNamed(u"OnListDelUser", &ISkribListEvt::OnListDelUser, id_, done.get());
      }
    } else {
      SKLOG(3, kListTag, u"cresult != 0");
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    record->Set(ListKey::kListId, id_);
    record->Set(ListKey::kRequestArray, asked);
    record->Set(CmdKey::kResult, result);
    record->Set(ListKey::kUins, refused);
    Answer(sink.get(), result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, record.get());
  }

  // The signed-in user left the list: the lists that contain the user no longer hold it, before
  // anyone who hears of the change asks.
  void ForgetSelfMembership() {
    // The collection of lists that contain the user belongs to the manager, so it is changed
    // through the manager's update interface. If the manager or the array is not to be had,
    // nothing is done.
    ComPtr<ISkribListMgr> mgr = GetListMgr();
    ComPtr<ISkribListArray> in_lists;
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    if (!mgr || !ids || FAILED(mgr->GetInListArray(Util::Contact::GetSelfUin(), in_lists.Put()))) return;
    ids->Append(id_);
    if (auto update = QueryAs<ISkribListArrayUpdate>(in_lists.get())) update->RemoveLists(ids.get());
  }

  void OnModifyReply(IMVData* reply, IMVData* request) {
    ComPtr<ISkribList> self(this);
    const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
    // The request holds the new values, so once the server has accepted them it is applied like a
    // server record. The OnListInfoChanged event fires in there, before the sink is answered.
    if (result == 0) SetListInfo(request);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    record->Set(ListKey::kListId, id_);
    record->Set(CmdKey::kResult, result);
    // The whole request goes back to the caller, whatever the result, so the sink can see what was
    // to be changed.
    record->Set(ListKey::kRequestData, ComPtr<IMVData>(request));
    if (result == kListResultFieldsRefused) record->CopyField(reply, ListKey::kFields.name);
    Answer(SinkOf(request).get(), result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, record.get());
  }

  // The amount is not applied to the share count held here, so GetShareCount keeps its value until
  // a record with kShareCount arrives.
  void OnChangeReply(IMVData* reply, IMVData* request) {
    const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    record->Set(ListKey::kListId, id_);
    record->Set(CmdKey::kResult, result);
    Answer(SinkOf(request).get(), result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, record.get());
  }

  UINT64 id_ = 0;
  int lock_ = 0;
  // One bit for each attribute with a reported value; a slot below means nothing until its bit is
  // set.
  DWORD known_ = 0;
  std::array<DWORD, 8> numbers_{};
  std::array<std::u16string, 3> texts_;
  ComPtr<ISkribListArray> members_;
  ComPtr<ISkribListArray> followers_;
  ComPtr<ISkribListMsgArray> messages_;
};

SKRIB_OBJECT_ENTRY(CSkribList);

}  // namespace

ComPtr<ISkribList> MakeList(UINT64 list_id) {
  ComPtr<ISkribList> list = com::Make<CSkribList>();
  if (list) list->SetListId(list_id, 0);
  return list;
}

ComPtr<ISkribList> FindList(UINT64 list_id, BOOL create) {
  ComPtr<ISkribListMgr> mgr = GetListMgr();
  ComPtr<ISkribList> list;
  // Without `create`, a list the manager doesn't hold gives null, as does a missing manager.
  // Callers test the result.
  if (!mgr || FAILED(mgr->GetList(list_id, create, list.Put()))) return nullptr;
  return list;
}

void SetListInfo(ISkribList* list, IMVData* record) {
  // Writing attributes goes through ISkribListInfo, apart from the interface handed to users of a
  // list. An object without it is left unchanged.
  if (ComPtr<ISkribListInfo> info = QueryAs<ISkribListInfo>(list)) info->SetListInfo(record);
}

}  // namespace Lists
