// The input logic manager: at-name and receiver candidates, recent contacts and
// recent idols, and the receivers of private messages kept per user.

#include "social/api/input_logic_mgr.h"

#include <algorithm>
#include <vector>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/api/singleton.h"
#include "core/text/api/text_parser.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "net/api/users/cs_contacts.h"
#include "platform/services/account_store.h"
#include "platform/services/idol_list.h"
#include "platform/services/user_data_service.h"
#include "platform/services/user_record_service.h"
#include "social/api/fans_list_mgr.h"
#include "social/api/relation_mgr.h"
#include "social/input/at_candidates.h"
#include "social/input/recent_idols.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/msg_record_keys.h"

namespace {

using input::AtCandidate;

constexpr char16_t kLogTag[] = u"Skrib|CsCmd";
constexpr char16_t kOwner[] = u"Skrib";
constexpr char16_t kReceivers[] = u"PrivateMsgRecver";
constexpr BYTE kPrivateMsg = 3;
constexpr BYTE kRootKinds[] = {2, 4, 7, 13};
constexpr std::size_t kRecentIdolsGiven = 50;

struct Names {
  std::u16string account, nick;
};

bool NamesOf(DWORD uin, Names* out) {
  CMVStringW account, nick;
  if (!UtilSkrib::Account::QueryAccountIdAndNick(uin, account, nick)) return false;
  *out = {account, nick};
  return true;
}

std::u16string TextOf(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

HRESULT HandOut(const std::vector<AtCandidate>& candidates, IMVArray** out) {
  ComPtr<IMVArray> texts = Util::Data::CreateMVArray();
  if (!texts) return E_FAIL;
  for (const AtCandidate& c : candidates) texts->Append(input::DisplayText(c));
  *out = texts.Detach();
  return S_OK;
}

class CSkribInputLogicMgr final
    : public com::Containable<Service<ISkribService, ISkribInputLogicMgr, ISkribMsgMgrEvt>> {
 public:
  static constexpr CLSID kClsid = "549AD9C5-F3F1-420A-8116-1F027E30813F"_guid;

  CSkribInputLogicMgr() {
    contacts_sink_->SetHandler(&CSkribInputLogicMgr::OnRecvContactors);
    account_sink_->SetHandler(&CSkribInputLogicMgr::OnUpdateContactAccount);
  }

  HRESULT OnInit() override {
    ComPtr<IUserDataService> store = Util::Core::GetService<IUserDataService>();
    if (!store) return E_FAIL;
    store->OpenSection(CMVBSTR(kOwner), CMVBSTR(kReceivers), receivers_.Put());
    return S_OK;
  }
  HRESULT OnExit() override {
    if (receivers_) receivers_->Save(0);
    publishes_.End();
    return S_OK;
  }

  HRESULT GetAtNameList(BSTR text, IMVArray** out) override;
  HRESULT GetRecverNameList(BSTR text, IMVArray** out) override;
  HRESULT GetRecentContactNameList(IMVArray** out, LONG count) override;
  HRESULT GetRecentIdolList(IMVArray** out) override;
  HRESULT UpdateRecentContacts(IMVData* scene) override {
    job_.SendSubCmd0x1085(contacts_sink_.get(), nullptr, scene);
    return S_OK;
  }

  HRESULT OnPublishMsg(UINT64 id, DWORD time, IMVData* sent) override;
  HRESULT OnDeleteMsg(int, IMVArray*) override { return S_OK; }
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }

 private:
  HRESULT OnRecvContactors(LONG result, UINT_PTR cookie, IMVData* reply);
  HRESULT OnUpdateContactAccount(LONG result, UINT_PTR key, IMVData* reply);
  void RecordRecentIdols(IMVData* sent);

  std::vector<DWORD> recent_contacts_;
  input::CRecentIdols recent_idols_;
  ComPtr<IUserDataSection> receivers_;
  Cs0x1085::CCsJob job_{nullptr};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputLogicMgr>> contacts_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputLogicMgr>> account_sink_{this};
  Subscription publishes_ = Listen<ISkribMsgMgrEvt>(this);
};

HRESULT CSkribInputLogicMgr::GetAtNameList(BSTR text, IMVArray** out) {
  if (!text || !out) return E_INVALIDARG;
  const std::u16string typed = TextOf(text);
  const std::u16string key = input::SearchKey(typed, true);
  ComPtr<IIdolList> idol_list = Util::Core::GetSingleton<IIdolList>();
  ComPtr<IMVArray> idols;
  if (!idol_list || FAILED(idol_list->GetIdols(idols.Put())) || !idols) return E_FAIL;
  std::vector<AtCandidate> candidates;
  std::vector<DWORD> listed;
  auto consider = [&](DWORD uin) {
    Names names;
    if (uin == 0 || !NamesOf(uin, &names) || names.account.empty()) return;
    int level = input::kNoMatch;
    if (!input::MatchUser(names.account, names.nick, key, &level) && !typed.empty()) return;
    candidates.push_back({level, names.account, names.nick});
    listed.push_back(uin);
  };
  for (DWORD uin : recent_contacts_) consider(uin);
  const std::vector<DWORD> recent = listed;  // a recent contact is listed once, as a recent contact
  for (DWORD i = 0; i < idols->GetCount(); ++i) {
    DWORD uin = 0;
    if (idols->GetAt(i, &uin) && std::find(recent.begin(), recent.end(), uin) == recent.end()) consider(uin);
  }
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  return HandOut(candidates, out);
}

HRESULT CSkribInputLogicMgr::GetRecverNameList(BSTR text, IMVArray** out) {
  if (!text || SysStringLen(text) == 0 || !out) return E_INVALIDARG;
  const std::u16string key = input::SearchKey(TextOf(text), false);
  ComPtr<IFansListMgr> fans_mgr = Util::Core::GetService<IFansListMgr>();
  if (!fans_mgr) return E_FAIL;
  fans_mgr->UpdateFansList();
  ComPtr<IMVArray> fans;
  if (FAILED(fans_mgr->GetFansInfoList(fans.Put())) || !fans) return E_FAIL;
  std::vector<AtCandidate> candidates;
  auto consider = [&](IMVData* record, bool skip_known) {
    if (!record) return;
    const std::u16string nick = record->Value(AccountKey::kNick), account = record->Value(AccountKey::kAccountId);
    if (nick.empty() || account.empty()) return;
    if (skip_known &&
        std::any_of(candidates.begin(), candidates.end(), [&](const AtCandidate& c) { return c.account == account; })) {
      return;
    }
    int level = input::kNoMatch;
    if (!key.empty() && !input::MatchUser(account, nick, key, &level)) return;
    candidates.push_back({key.empty() ? int{input::kNoMatch} : level, account, nick});
  };
  for (DWORD i = 0; i < fans->GetCount(); ++i) {
    ComPtr<IMVData> fan;
    if (fans->GetAt(i, &fan)) consider(fan.get(), false);
  }
  ComPtr<IMVArray> stored;
  if (receivers_ && SUCCEEDED(receivers_->GetRecords(stored.Put())) && stored) {
    for (DWORD i = 0; i < stored->GetCount(); ++i) {
      ComPtr<IMVData> receiver;
      if (stored->GetAt(i, &receiver)) consider(receiver.get(), true);
    }
  }
  std::sort(candidates.begin(), candidates.end(),
            [&key](const AtCandidate& a, const AtCandidate& b) { return input::CompareCandidate(a, b, key); });
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  return HandOut(candidates, out);
}

HRESULT CSkribInputLogicMgr::GetRecentContactNameList(IMVArray** out, LONG count) {
  if (!out) return E_INVALIDARG;
  std::vector<AtCandidate> candidates;
  for (DWORD uin : recent_contacts_) {
    if (static_cast<LONG>(candidates.size()) >= count) break;
    Names names;
    if (uin == 0 || !NamesOf(uin, &names) || names.account.empty() || names.nick.empty()) continue;
    candidates.push_back({input::kNoMatch, names.account, names.nick});
  }
  return HandOut(candidates, out);
}

HRESULT CSkribInputLogicMgr::GetRecentIdolList(IMVArray** out) {
  if (!out) return E_INVALIDARG;
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  if (!uins) return E_FAIL;
  for (DWORD uin : recent_idols_.TakeFollowed(kRecentIdolsGiven)) uins->Append(uin);
  *out = uins.Detach();
  return S_OK;
}

HRESULT CSkribInputLogicMgr::OnRecvContactors(LONG, UINT_PTR, IMVData* reply) {
  ComPtr<IMVArray> contacts;
  if (!reply || !reply->Get(Cs0x1085::kContacts, &contacts) || !contacts || contacts->GetCount() == 0) return S_OK;
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  if (!uins) return S_OK;
  for (DWORD i = 0; i < contacts->GetCount(); ++i) {
    ComPtr<IMVData> contact;
    if (contacts->GetAt(i, &contact) && contact) uins->Append(contact->Value(SubKey::kUin));
  }
  ComPtr<IUserRecordService> users = Util::Core::GetService<IUserRecordService>();
  if (!users) return S_OK;
  ComPtr<IMVData> scene;
  reply->Get(CmdKey::kDataScene, &scene);
  users->FetchAccountInfo(uins.get(), account_sink_.get(), nullptr, scene.get());
  return S_OK;
}

// Each refresh brings the same contacts again: a uin listed already keeps its place.
HRESULT CSkribInputLogicMgr::OnUpdateContactAccount(LONG result, UINT_PTR key, IMVData* reply) {
  SKLOG(3, kLogTag, u"recent contacts' accounts, key = %lu", static_cast<DWORD>(key));
  if (result != CALLBACK_RESULT_SUCCEED || !reply) return S_OK;
  ComPtr<IMVArray> records;
  if (!reply->Get(kUinInfoList, &records) || !records) return S_OK;
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    const DWORD uin = records->GetAt(i, &record) && record ? record->Value(SubKey::kUin) : 0;
    if (std::find(recent_contacts_.begin(), recent_contacts_.end(), uin) == recent_contacts_.end()) {
      recent_contacts_.push_back(uin);
    }
  }
  return S_OK;
}

HRESULT CSkribInputLogicMgr::OnPublishMsg(UINT64, DWORD, IMVData* sent) {
  if (!sent) return E_INVALIDARG;
  if (receivers_ && sent->Value(MsgRecKey::kType) == kPrivateMsg) {
    const DWORD receiver = sent->Value(MsgRecKey::kParentSenderUin);
    Names names;
    NamesOf(receiver, &names);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (record && receiver != 0) {
      record->Set(AccountKey::kNick, names.nick);
      record->Set(AccountKey::kAccountId, names.account);
      receivers_->SetRecord(receiver, record.get());
    }
  }
  RecordRecentIdols(sent);
  return S_OK;
}

void CSkribInputLogicMgr::RecordRecentIdols(IMVData* sent) {
  if (!Util::Core::GetService<ISkribRelationMgr>()) return;
  const BYTE type = sent->Value(MsgRecKey::kType);
  if (std::find(std::begin(kRootKinds), std::end(kRootKinds), type) != std::end(kRootKinds)) {
    const DWORD root = sent->Value(MsgRecKey::kRootSenderUin);
    if (root != 0 && SKUser::API::IsMyIdol(root)) recent_idols_.Add(root);
  }
  std::vector<SkribText::tagTextElement> elements;
  Util::Skrib::ParseSkribText(sent->Value(MsgRecKey::kContent), elements, 1, 0);
  for (const SkribText::tagTextElement& element : elements) {
    if (element.type != SkribText::kTextMention) continue;
    std::u16string name = element.text;
    std::erase(name, u'@');
    const std::size_t first = name.find_first_not_of(u" \t"), last = name.find_last_not_of(u" \t");
    name = first == std::u16string::npos ? std::u16string() : name.substr(first, last - first + 1);
    DWORD uin = 0;
    if (SKUser::API::QueryUinBySKAccount(CMVStringW(name.c_str()), &uin) && uin != 0 && SKUser::API::IsMyIdol(uin)) {
      recent_idols_.Add(uin);
    }
  }
}

SKRIB_OBJECT_ENTRY(CSkribInputLogicMgr);

}  // namespace
