/*
 * Fetches accounts, profiles and the sign-in snapshot from the server and puts the answers into
 * the account store, relation lists and counts. The fetch methods end in one of two senders, which
 * number the request, build its record and wrap a handler in a one-shot reply sink. On success the
 * order is fixed: the stores are filled, then the listeners told, then the caller answered,
 * because both of the latter may read the stores. The sign-in fetch is a free function with its
 * own handler, which fills the signed-in user's lists.
 */
#include "zimo/services/user_record_service.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/com/object.h"
#include "platform/services/contact.h"
#include "platform/services/cs_cmd_service.h"
#include "platform/services/main_panel.h"
#include "src/core/users/api/user_info_evt.h"
#include "zimo/core/host_log.h"
#include "zimo/services/contact_cache.h"
#include "zimo/services/profile_db.h"
#include "zimo/services/user_data_codec.h"

namespace zimo {
namespace {

/// Answers one request of the channel with a handler.
class CReplySink final : public com::Object<ICsCmdCallback> {
 public:
  /// `reply` is null on a time-out.
  using Handler = std::function<void(IMVData* reply)>;
  explicit CReplySink(Handler handler) : handler_(std::move(handler)) {}

  HRESULT OnRecvReply(IMVData* reply, IMVData*) override {
    Run(reply);
    return S_OK;
  }
  HRESULT OnTimeOut(IMVData*) override {
    Run(nullptr);
    return S_OK;
  }

 private:
  void Run(IMVData* reply) {
    // The handler is moved out before it runs, so a second reply or a late time-out finds nothing
    // to call. What it captured is released when this returns.
    if (Handler handler = std::exchange(handler_, nullptr)) handler(reply);
  }
  Handler handler_;
};

/// The fields of the profile record. The server answers a profile whole, whatever the mask: every field it
/// carries is kept, so that a caller finds each field it shows (the card asks a mask without the introduction's
/// bit and shows it). The mask decides only which counts and relation lists the answer sets.
constexpr const char16_t* kProfileFields[] = {
    u"strPersonalIntroduction",
    u"wBirthYear",
    u"cBirthMonth",
    u"cBirthDay",
    u"cGender",
    u"dwCountry",
    u"dwProvince",
    u"dwCity",
    u"dwZone",
    u"strIdentification",
    u"arrSchoolInfo",
    u"arrWorkInfo",
    u"strEmail",
    u"strHomePage",
    u"dwPrivateFlags",
    u"cConstellation",
};
inline constexpr Key<DWORD> kUserInfoFlags{u"dwUserInfoFlags"};
// Bits of the request mask, which say what a caller asked for. They are not the bits of cRelation
// in the reply: the idol question is 0x400 here, its answer 0x1 there.
constexpr DWORD kFansCountBit = 0x20;
constexpr DWORD kIdolCountBit = 0x40;
constexpr DWORD kTweetCountBit = 0x80;
constexpr DWORD kIdolBit = 0x400;
constexpr DWORD kFanBit = 0x800;
constexpr DWORD kBlockBit = 0x1000;

// The marks of an account's first flag word, as the lists of users read them.
void SpellOutMarks(IMVData* record) {
  struct Mark {
    Key<BOOL> key;
    DWORD bits;
  };
  static const Mark kMarks[] = {
      {Key<BOOL>{u"bVip"}, 0x1}, {Key<BOOL>{u"bStar"}, 0x1000}, {Key<BOOL>{u"bMember"}, 0x18000}};
  DWORD flag1 = 0;
  // Without a flag word the record gets no marks at all, rather than marks set to FALSE.
  if (!record || !record->Get(AccountKey::kFlag1, &flag1)) return;
  // One matching bit is enough. A flag word of 0x8001 gives bVip TRUE through 0x1, bStar FALSE,
  // and bMember TRUE, as 0x8000 is part of 0x18000.
  for (const Mark& mark : kMarks) record->Set(mark.key, (flag1 & mark.bits) ? TRUE : FALSE);
}

// A null reply is a time-out; a reply without a result byte reads as 0xFF and so counts as failed.
LONG ResultOf(IMVData* reply) {
  if (!reply) return CALLBACK_RESULT_TIMEOUT;
  return reply->Value(kHostResult, BYTE{0xFF}) == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED;
}

// Gives an empty array for a null reply or an absent list, so callers can loop or pass it on
// without a check.
ComPtr<IMVArray> ArrayOf(IMVData* reply, const Key<ComPtr<IMVArray>>& key) {
  ComPtr<IMVArray> arr;
  if (reply) reply->Get(key, &arr);
  return arr ? arr : Util::Data::CreateMVArray();
}

class CUserRecordService final : public com::Object<IUserRecordService> {
 public:
  CUserRecordService(CHostCore* core, UserData data, std::shared_ptr<ProfileDb> contacts)
      : core_(core), data_(std::move(data)), contacts_(std::move(contacts)) {}

  // With no callback, the outcome shows only in the stores and through the listeners.
  HRESULT RefreshUserInfo(BOOL, DWORD uin, DWORD mask, DWORD, DWORD, DWORD) override {
    return SendProfile(uin, mask, nullptr, nullptr);
  }

  HRESULT FetchAccountInfo(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie, IMVData*) override {
    return SendAccounts(uins, nullptr, callback, cookie);
  }

  HRESULT UpdateAccountInfo(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie, DWORD) override {
    return SendAccounts(uins, nullptr, callback, cookie);
  }

  // Asks only for users without an account record in the store: for 5, 6 and 7 with 6 held, the
  // request names 5 and 7. If all are held it returns S_FALSE, and then the callback is not called
  // and the cookie is not set, so the caller must read the store itself.
  HRESULT FetchUserRecords(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie, DWORD) override {
    if (!uins) return E_INVALIDARG;
    ComPtr<IMVArray> missing = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      ComPtr<IMVData> held;
      if (uins->GetAt(i, &uin) && FAILED(data_.accounts->QueryRecord(uin, kAccountRecord, held.Put()))) {
        missing->Append(uin);
      }
    }
    if (missing->GetCount() == 0) return S_FALSE;
    return SUCCEEDED(SendAccounts(missing.get(), nullptr, callback, cookie)) ? S_OK : E_FAIL;
  }

  HRESULT FetchAccountInfoByIds(IMVArray* uins, IMVArray* account_ids, IMVCallbackKey* callback, DWORD* cookie,
                                IMVData*) override {
    return SendAccounts(uins, account_ids, callback, cookie);
  }

  HRESULT FetchUserProfile(DWORD, DWORD uin, DWORD mask, IMVCallbackKey* callback, DWORD* cookie, DWORD) override {
    return SendProfile(uin, mask, callback, cookie);
  }
  // Withdraws every waiting fetch that matches both the user and the callback. The request itself
  // goes on: its reply still updates the stores and the listeners, and only the callback is left
  // out.
  HRESULT CancelUserProfile(DWORD uin, IMVCallbackKey* callback) override {
    const size_t before = waiting_->size();
    std::erase_if(*waiting_, [&](const auto& e) { return e.second.uin == uin && e.second.callback.get() == callback; });
    return waiting_->size() < before ? S_OK : S_FALSE;
  }

 private:
  // Fails without calling the handler when the core has no command channel. Any success code of
  // the channel is reported as S_OK.
  HRESULT Send(WORD sub, IMVData* request, CReplySink::Handler handler) {
    ComPtr<ICsCmdService> channel;
    if (!core_ || FAILED(core_->QueryService(ICsCmdService::kIid, channel.PutVoid())) || !channel) return E_FAIL;
    ComPtr<ICmdCodec> codec = MakeUserDataCodec(sub);
    auto sink = com::Make<CReplySink>(std::move(handler));
    HRESULT hr = channel->SendCmd(request, codec.get(), sink.get());
    return FAILED(hr) ? hr : S_OK;
  }

  HRESULT SendAccounts(IMVArray* uins, IMVArray* ids, IMVCallbackKey* callback, DWORD* cookie) {
    // Either list may be missing but not both; users can be named by uin, by account id or by a
    // mix.
    if (!uins && !ids) return E_INVALIDARG;
    ComPtr<IMVData> request = MakeUserDataRequest();
    if (uins) request->Set(HostUserKey::kUins, ComPtr<IMVArray>(uins));
    if (ids) request->Set(HostUserKey::kAccountIds, ComPtr<IMVArray>(ids));
    // Both kinds of fetch draw from one counter, so a cookie is not shared between an account
    // fetch and a profile fetch. Failed sends use up a number too.
    DWORD mine = ++last_cookie_;
    ComPtr<IMVCallbackKey> answer(callback);
    ComPtr<IHostAccountStore> accounts = data_.accounts;
    // The handler captures references and never the service itself, so a reply can arrive after
    // the service is gone.
    HRESULT hr = Send(kAccountsSub, request.get(),
                      [core = ComPtr<CHostCore>(core_), accounts, answer, mine, contacts = contacts_](IMVData* reply) {
                        LONG result = ResultOf(reply);
                        if (result == CALLBACK_RESULT_SUCCEED) {
                          KeepAccounts(accounts.get(), contacts.get(), reply);
                          TellAccounts(core.get(), reply);
                        }
                        // The caller hears of every outcome: the record is null on a time-out, but
                        // a refused request passes on the reply with its result byte.
                        if (answer) answer->OnCallback(result, mine, reply);
                      });
    if (SUCCEEDED(hr) && cookie) *cookie = mine;
    return hr;
  }

  // Serves account and profile replies alike, since both list accounts under the same key.
  static void KeepAccounts(IHostAccountStore* accounts, ProfileDb* contacts, IMVData* reply) {
    ComPtr<IMVArray> records = ArrayOf(reply, kUinInfoList);
    accounts->SaveRecordList(kAccountRecord, records.get());
    // The callers read the answered records: each carries its marks spelled out, the kept ones stay as answered.
    for (DWORD i = 0; i < records->GetCount(); ++i) {
      ComPtr<IMVData> record;
      if (records->GetAt(i, &record)) SpellOutMarks(record.get());
    }
    // A zero here means that the signed-in user is not known, and then no record is taken for the
    // own one.
    const DWORD self = Util::Contact::GetSelfUin();
    for (DWORD i = 0; i < records->GetCount(); ++i) {
      ComPtr<IMVData> record;
      std::u16string head;
      if (!records->GetAt(i, &record) || !record) continue;
      // The own nick outlives the run, so that a start without the server still names the account.
      if (contacts && self && record->Value(HostUserKey::kUin) == self) KeepOwnRecord(*contacts, record.get());
      // The picture address is also kept as a record of its own. Skipping an empty one leaves an
      // address stored earlier in place.
      if (!record->Get(HostUserKey::kHeadUrl, &head) || head.empty()) continue;
      ComPtr<IMVData> head_record = Util::Data::CreateMVData();
      head_record->Set(HostUserKey::kHeadUrl, head);
      accounts->SaveRecord(record->Value(HostUserKey::kUin), kHeadRecord, head_record.get());
    }
  }

  // The views that show these users hear the kept records before the caller does.
  static void TellAccounts(CHostCore* core, IMVData* reply) {
    ComPtr<IMVArray> records = ArrayOf(reply, kUinInfoList);
    // Keyed by uin, so a user listed twice in the reply is told once, with the later record.
    AccountInfoMap kept;
    for (DWORD i = 0; i < records->GetCount(); ++i) {
      ComPtr<IMVData> record;
      if (records->GetAt(i, &record) && record) kept[record->Value(HostUserKey::kUin)] = record;
    }
    if (!core || kept.empty()) return;
    core->extensions().Fire<ISkribUserInfoEvt>([&](ISkribUserInfoEvt* sink) { sink->OnAccountInfoChanged(kept); });
  }

  HRESULT SendProfile(DWORD uin, DWORD mask, IMVCallbackKey* callback, DWORD* cookie) {
    // Uin 0 names no user, so it is refused before a cookie is taken.
    if (!uin) return E_INVALIDARG;
    ComPtr<IMVData> request = MakeUserDataRequest();
    request->Set(HostUserKey::kUin, uin);
    request->Set(HostUserKey::kMask, mask);
    DWORD mine = ++last_cookie_;
    // Entered before the send, so that even an immediate reply finds its caller. A failed send
    // removes the entry again below.
    if (callback) (*waiting_)[mine] = {uin, ComPtr<IMVCallbackKey>(callback)};
    UserData data = data_;
    HRESULT hr = Send(kProfileSub, request.get(),
                      [core = ComPtr<CHostCore>(core_), data, contacts = contacts_, waiting = waiting_, mine, uin,
                       mask](IMVData* reply) {
                        ComPtr<IMVCallbackKey> answer;
                        // The entry leaves the map before anything is called, on failure and
                        // time-out too, so finished fetches do not pile up. No entry means the
                        // caller withdrew or gave no callback; the reply is kept either way.
                        if (auto it = waiting->find(mine); it != waiting->end()) {
                          answer = it->second.callback;
                          waiting->erase(it);
                        }
                        LONG result = ResultOf(reply);
                        if (result == CALLBACK_RESULT_SUCCEED) {
                          KeepProfile(data, uin, mask, reply);
                          KeepAccounts(data.accounts.get(), contacts.get(), reply);
                          // Views that show the user hear of the kept account and fields before the caller does.
                          TellAccounts(core.get(), reply);
                          if (core) {
                            const UserInfoChangeMap changes{{uin, mask}};
                            core->extensions().Fire<ISkribUserInfoEvt>(
                                [&](ISkribUserInfoEvt* sink) { sink->OnUserInfoChanged(changes); });
                          }
                          // The caller reads the fields again from the store; these say which came, and whom.
                          reply->Set(HostUserKey::kUin, uin);
                          reply->Set(kUserInfoFlags, mask);
                          NameUser(reply);
                        }
                        // A failed fetch answers without a record.
                        if (answer)
                          answer->OnCallback(result, mine, result == CALLBACK_RESULT_SUCCEED ? reply : nullptr);
                      });
    // Harmless for a fetch without a callback, which has no entry to erase.
    if (FAILED(hr)) waiting_->erase(mine);
    if (SUCCEEDED(hr) && cookie) *cookie = mine;
    return hr;
  }

  // The answered user's account id and nick, beside the profile.
  static void NameUser(IMVData* reply) {
    ComPtr<IMVData> account;
    ComPtr<IMVArray> accounts = ArrayOf(reply, kUinInfoList);
    // Only the first account is used, as the request named one user. Without one the reply goes
    // out with no id or nick added.
    if (accounts->GetCount() == 0 || !accounts->GetAt(0, &account) || !account) return;
    for (const Key<std::u16string>& key : {AccountKey::kAccountId, AccountKey::kNick})
      Util::Data::CopyMVDataField(reply, key.view(), account.get(), key.view());
  }

  // Writes an answered profile to the stores. Descriptive fields are kept whatever the mask, while
  // counts and relations change only where their bit was asked for. A mask of 0x460 sets the fan
  // count (0x20), the idol count (0x40) and the idol list (0x400), and leaves the tweet count,
  // fans and blocks alone.
  static void KeepProfile(const UserData& data, DWORD uin, DWORD mask, IMVData* reply) {
    ComPtr<IMVData> profile = Util::Data::CreateMVData();
    for (const char16_t* key : kProfileFields) Util::Data::CopyMVDataField(profile.get(), key, reply, key);
    // A reply with none of the fields must not replace a record kept earlier.
    if (profile->GetCount() > 0) data.accounts->SaveRecord(uin, kUserInfoRecord, profile.get());
    const RelationLists& r = data.relations;
    if (mask & kFansCountBit) r.fan_counts->SetCount(uin, reply->Value(HostUserKey::kFansNum), 0);
    if (mask & kIdolCountBit) r.idol_counts->SetCount(uin, reply->Value(HostUserKey::kIdolNum), 0);
    if (mask & kTweetCountBit) r.publish_counts->SetCount(uin, reply->Value(HostUserKey::kTweetNum), 0);
    // A clear relation bit is an answer too and takes the user off the list. With mask 0x1400 and
    // relation 0x4, the user is removed from the idols and added to the blocks.
    BYTE relation = reply->Value(HostUserKey::kRelation);
    if (mask & kIdolBit) {
      if (relation & kRelationIdol) {
        r.idols->AddIdol(uin, 1);
      } else {
        r.idols->RemoveIdol(uin, 1);
      }
    }
    if (mask & kFanBit) r.fans->SetFan(uin, (relation & kRelationFan) ? TRUE : FALSE, 0);
    if (mask & kBlockBit) {
      if (relation & kRelationBlocked) {
        r.blocks->AddBlock(uin, 0);
      } else {
        r.blocks->RemoveBlock(uin, 0);
      }
    }
  }

  // The uin is kept beside the callback because a cancel names the user and the callback, not the
  // cookie.
  struct Waiting {
    DWORD uin = 0;
    ComPtr<IMVCallbackKey> callback;
  };
  CHostCore* core_;  // outlives the service: the core holds it
  // The profile fetches whose callers wait, by cookie; a withdrawn one hears nothing.
  std::shared_ptr<std::map<DWORD, Waiting>> waiting_ = std::make_shared<std::map<DWORD, Waiting>>();
  UserData data_;
  std::shared_ptr<ProfileDb> contacts_;
  DWORD last_cookie_ = 0;
};

// Spreads the sign-in snapshot over the relation lists, the counts and the contacts. A list absent
// from the reply is passed on as an empty one. The totals come from their own fields and are not
// derived from the lengths of the lists.
void KeepLoginData(const UserData& data, DWORD self, IMVData* reply) {
  const RelationLists& r = data.relations;
  r.idols->SetIdols(ArrayOf(reply, HostUserKey::kIdols).get());
  r.fans->AddFans(ArrayOf(reply, HostUserKey::kFans).get(), 1, 1);
  r.blocks->UpdateBlocks(ArrayOf(reply, HostUserKey::kBlocks).get(), 0);
  r.fan_counts->SetCount(self, reply->Value(HostUserKey::kFansNum), 0);
  r.idol_counts->SetCount(self, reply->Value(HostUserKey::kIdolNum), 0);
  r.publish_counts->SetCount(self, reply->Value(HostUserKey::kTweetNum), 0);
  ComPtr<IMVArray> buddies = ArrayOf(reply, HostUserKey::kBuddies);
  for (DWORD i = 0; i < buddies->GetCount(); ++i) {
    DWORD uin = 0;
    // Entries that do not read as a DWORD are skipped.
    if (buddies->GetAt(i, &uin)) Util::Contact::SetRType(uin, Util::Contact::kRelationBuddy);
  }
  ApplyMaskWords(reply);
}

}  // namespace

ComPtr<IUserRecordService> MakeUserRecordService(CHostCore* core, UserData data, std::shared_ptr<ProfileDb> contacts) {
  return ComPtr<IUserRecordService>(com::Make<CUserRecordService>(core, std::move(data), std::move(contacts)).get());
}

// Returns true once the request is sent, not when the data has come. Without a core or a channel
// it returns false at once and `answered` is not called.
bool FetchLoginData(CHostCore* core, const UserData& data, std::shared_ptr<ProfileDb> contacts,
                    std::function<void()> answered) {
  ComPtr<ICsCmdService> channel;
  if (!core || FAILED(core->QueryService(ICsCmdService::kIid, channel.PutVoid())) || !channel) return false;
  ComPtr<ICmdCodec> codec = MakeUserDataCodec(kLoginDataSub);
  // Read when the request goes out, so the counts in the reply are booked to the account that
  // asked.
  DWORD self = Util::Contact::GetSelfUin();
  auto sink = com::Make<CReplySink>([core = ComPtr<CHostCore>(core), data, self, contacts = std::move(contacts),
                                     answered = std::move(answered)](IMVData* reply) {
    // Called on success, failure and time-out alike, and before any of the data is kept: it tells
    // that the wait is over, not that the lists are filled.
    if (answered) answered();
    if (ResultOf(reply) != CALLBACK_RESULT_SUCCEED) {
      HostLog("users", "the sign-in data did not come; relations stay empty");
      return;
    }
    KeepLoginData(data, self, reply);
    // The database is optional; without it the snapshot lives in memory only.
    if (contacts) {
      KeepMaskWords(*contacts, reply);
      KeepBuddies(*contacts, reply);
    }
    // The account's services are known now: the main panel asks its pages to describe themselves again, so that
    // a page that waited for them (the microblog's loading frame) shows what the account has.
    core->NotifyExtension(kMainPanelPagePoint, GUID_NULL, u"default", nullptr);
  });
  return SUCCEEDED(channel->SendCmd(MakeUserDataRequest().get(), codec.get(), sink.get()));
}

}  // namespace zimo
