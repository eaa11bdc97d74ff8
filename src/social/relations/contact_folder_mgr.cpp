// The follow-group manager: one request a call, the callers of one group, name or
// list joined, every caller handed the request and the reply as they are.

#include "social/api/contact_folder_mgr.h"

#include "core/api/callback_key_str_table.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/callback_key_list.h"
#include "net/api/callback_key_table.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_job.h"
#include "net/api/request_keys.h"
#include "platform/com/bstr.h"
#include "platform/services/contact.h"
#include "social/api/contact_folder_codec.h"

namespace {

using namespace ContactFolder;
namespace K = ContactFolderKey;

inline constexpr Key<std::u16string> kNameCookie{u"g_strCookie"};
inline constexpr Key<DWORD> kCookie{u"dwCookie"};
inline constexpr Key<DWORD> kResv{u"dwResv"};

class CMVSkribContactFolderMgr final : public Service<ISkribContactFolderMgr>, protected CSKCsJobChannel {
 public:
  static constexpr CLSID kClsid = "102AC7D3-4F37-4914-BBB2-0B0566A59DED"_guid;

  HRESULT AddGroup(LPCWSTR name, IMVCallbackKey* callback) override {
    if (!name || !*name) return E_FAIL;
    const std::u16string text(name);
    if (add_waiters_.IsPending(text)) {
      add_waiters_.Add(text, callback);
      return S_FALSE;
    }
    ComPtr<IMVData> request = NewRequest(kCsCmdGroups, kSubAddGroup);
    if (!request) return E_FAIL;
    request->Set(kNameCookie, text);
    request->Set(K::kGroupId, WORD{0});
    request->Set(K::kGroupName, text);
    if (FAILED(Send(request.get()))) return E_FAIL;
    add_waiters_.Add(text, callback);
    return S_OK;
  }

  HRESULT DeleteGroup(WORD group_id, IMVCallbackKey* callback) override {
    if (group_id == 0) return E_FAIL;
    if (delete_waiters_.Has(group_id)) {
      delete_waiters_.Add(group_id, callback);
      return S_FALSE;
    }
    ComPtr<IMVData> request = NewRequest(kCsCmdGroups, kSubDeleteGroup);
    if (!request) return E_FAIL;
    request->Set(kCookie, DWORD{group_id});
    request->Set(K::kGroupId, group_id);
    return SendKeyed(request.get(), delete_waiters_, group_id, callback);
  }

  HRESULT MoveFriends(IMVArray* friends, IMVCallbackKey* callback) override {
    if (!friends) return E_FAIL;
    ComPtr<IMVData> request = NewRequest(kCsCmdGroups, kSubMoveFriends);
    if (!request) return E_FAIL;
    const DWORD cookie = net::detail::NextCallbackKey(move_cookie_);
    request->Set(kCookie, cookie);
    request->Set(K::kFriends, ComPtr<IMVArray>(friends));
    const HRESULT sent = SendKeyed(request.get(), move_waiters_, cookie, callback);
    if (SUCCEEDED(sent)) move_cookie_ = cookie;
    return sent;
  }

  HRESULT RenameGroup(WORD group_id, LPCWSTR old_name, LPCWSTR new_name, IMVCallbackKey* callback) override {
    if (group_id == 0 || !old_name || !new_name) return E_FAIL;
    if (rename_waiters_.Has(group_id)) {
      rename_waiters_.Add(group_id, callback);
      return S_FALSE;
    }
    ComPtr<IMVData> request = NewRequest(kCsCmdGroups, kSubRenameGroup);
    if (!request) return E_FAIL;
    request->Set(kCookie, DWORD{group_id});
    request->Set(K::kGroupId, group_id);
    request->Set(K::kGroupOldName, std::u16string(old_name));
    request->Set(K::kGroupNewName, std::u16string(new_name));
    return SendKeyed(request.get(), rename_waiters_, group_id, callback);
  }

  HRESULT GetGroupList(ISkribReplyCallback* sink) override {
    if (list_waiters_.IsBusy()) {
      list_waiters_.Add(sink);
      return S_FALSE;
    }
    ComPtr<IMVData> request = NewRequest(kCsCmdGroups, kSubGroupList);
    if (!request || FAILED(Send(request.get()))) return E_FAIL;
    list_waiters_.Add(sink);
    return S_OK;
  }

  // A reply is matched by its list id, so list id 0 could never be answered.
  HRESULT GetGroupFriends(DWORD list_id, DWORD sort, DWORD start, WORD count, IMVCallbackKey* callback) override {
    if (list_id == 0) return E_FAIL;
    if (member_waiters_.Has(list_id)) {
      member_waiters_.Add(list_id, callback);
      return S_FALSE;
    }
    ComPtr<IMVData> request = NewRequest(kCsCmdMicroblog, kSubGroupFriends);
    if (!request) return E_FAIL;
    request->Set(kCookie, list_id);
    request->Set(K::kUserId, Util::Contact::GetSelfUin());
    request->Set(K::kListId, list_id);
    request->Set(K::kSortFlag, sort);
    request->Set(kResv, DWORD{0});
    request->Set(K::kStartIndex, start);
    request->Set(K::kReqNum, count);
    return SendKeyed(request.get(), member_waiters_, list_id, callback);
  }

 private:
  static ComPtr<IMVData> NewRequest(WORD command, WORD sub_command) {
    ComPtr<IMVData> request;
    if (!Util::SkribCommon::CreateCmdData(command, sub_command, request.Put(), nullptr)) return nullptr;
    return request;
  }

  HRESULT SendKeyed(IMVData* request, CCallbackKeyTable& waiters, DWORD key, IMVCallbackKey* callback) {
    if (FAILED(Send(request))) return E_FAIL;
    waiters.Add(key, callback);
    return S_OK;
  }

  HRESULT GetCodec(ICmdCodec** out) override { return CreateContactFolderCodec(out); }

  HRESULT HandleReply(IMVData* reply, IMVData* request) override {
    if (!request) return E_FAIL;
    LONG result = CALLBACK_RESULT_FAILED;
    if (reply && reply->Value(CmdKey::kResult, kResultMissing) == 0) result = CALLBACK_RESULT_SUCCEED;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return E_FAIL;
    record->Set(K::kSendData, ComPtr<IMVData>(request));
    if (reply) record->Set(K::kReplyData, ComPtr<IMVData>(reply));
    return Answer(request, result, record.get());
  }

  HRESULT HandleTimeOut(IMVData* request) override {
    if (!request) return E_FAIL;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return E_FAIL;
    record->Set(K::kSendData, ComPtr<IMVData>(request));
    return Answer(request, CALLBACK_RESULT_TIMEOUT, record.get());
  }

  // Each key is freed before its callers hear, so that one asking again from inside
  // the call is sent anew and answered.
  HRESULT Answer(IMVData* request, LONG result, IMVData* record) {
    if (!request->HasField(CmdKey::kSubCmd.name)) return E_FAIL;
    const WORD sub = request->Value(CmdKey::kSubCmd);
    if (sub == kSubGroupList) {
      list_waiters_.Answer(result, record);
      return S_OK;
    }
    if (sub == kSubAddGroup) {
      const std::u16string name = request->Value(kNameCookie);
      if (name.empty()) return E_FAIL;
      const CMVBSTR text(name);
      for (const ComPtr<IMVCallbackKey>& waiter : add_waiters_.Take(name)) {
        if (waiter) waiter->OnCallback(result, reinterpret_cast<UINT_PTR>(text.get()), record);
      }
      return S_OK;
    }
    CCallbackKeyTable* waiters = nullptr;
    switch (sub) {
      case kSubDeleteGroup:
        waiters = &delete_waiters_;
        break;
      case kSubMoveFriends:
        waiters = &move_waiters_;
        break;
      case kSubRenameGroup:
        waiters = &rename_waiters_;
        break;
      case kSubGroupFriends:
        waiters = &member_waiters_;
        break;
      default:
        return E_FAIL;
    }
    const DWORD key = request->Value(kCookie);
    if (key == 0) return E_FAIL;
    for (const ComPtr<IMVCallbackKey>& waiter : waiters->Take(key)) {
      if (waiter) waiter->OnCallback(result, key, record);
    }
    return S_OK;
  }

  DWORD move_cookie_ = 0;
  CCallbackKeyTable move_waiters_;
  CCallbackKeyList list_waiters_;
  CCallbackKeyStrTable add_waiters_;
  CCallbackKeyTable delete_waiters_;
  CCallbackKeyTable rename_waiters_;
  CCallbackKeyTable member_waiters_;
};

SKRIB_OBJECT_ENTRY(CMVSkribContactFolderMgr);

}  // namespace
