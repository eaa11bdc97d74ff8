// The famous tab's logic manager: the uins of a class from the famous-list
// request, then the account records of its first 15 from the fetch logic. Each
// stage's answer is taken only under the key of the newest request.

#include "social/api/find_famous_logic_mgr.h"

#include <memory>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/callback_key_list.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/sub_cmd_keys.h"
#include "net/api/users/cs_uin_lists.h"
#include "social/api/fetch_logic_mgr.h"
#include "social/api/find_user_logic_mgr.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|FindUser";

// One request counts at a time. UpdateFamous goes through two stages, uins and then accounts,
// while UpdateFamousByUin enters at the second. Both end in OnUpdateAccountCallback unless a stage
// fails or the class is empty.
class CMVSkribFindFamousLogicMgr final : public Service<ISkribService, ISkribFindFamousLogicMgr> {
 public:
  static constexpr CLSID kClsid = "73055863-75DE-45B3-8374-1576D9A2873A"_guid;

  CMVSkribFindFamousLogicMgr() {
    uin_sink_->SetHandler(&CMVSkribFindFamousLogicMgr::OnUpdateUinCallback);
    account_sink_->SetHandler(&CMVSkribFindFamousLogicMgr::OnUpdateAccountCallback);
  }
  ~CMVSkribFindFamousLogicMgr() override {
    uin_sink_.Reset();
    account_sink_.Reset();
    callers_.Clear();
  }

  // A new call replaces the running one, whose callers are dropped without an answer. The class is
  // sent as a BYTE but reported back as the int given, so it must lie within 0 to 255 for the two
  // to agree.
  HRESULT UpdateFamous(ISkribReplyCallback* sink, int famous_class) override {
    ForgetCallers();
    m_nFamousType = famous_class;
    m_bUpdateUin = TRUE;
    StopFamousjob();
    // The key of an earlier class's account request must not match from now on.
    m_dwUpdateAccountKey = 0;
    // The sink goes on the list before the request is sent, because the handlers turn away answers
    // while the list is empty; a failed send takes it off again.
    callers_.Add(sink);
    if (FAILED(famous_job_->SendSubCmd0x282(static_cast<BYTE>(famous_class), uin_sink_.get(), &m_dwUpdateFamousKey))) {
      SKLOG(3, kLogTag, u"%s", u"the famous-list request cannot be sent");
      callers_.Clear();
      return E_FAIL;
    }
    SKLOG(3, kLogTag, u"m_dwUpdateFamousKey=  %lu", m_dwUpdateFamousKey);
    return S_OK;
  }

  // Fetches the accounts of uins the caller names, such as a later part of the list he got under
  // kAllUins. The uin list and class of the last UpdateFamous stay as they are and go into this
  // answer too, with kUpdate false.
  HRESULT UpdateFamousByUin(IMVArray* uins, ISkribReplyCallback* sink) override {
    ForgetCallers();
    m_bUpdateUin = FALSE;
    // A list answer still on its way must no longer match, or it would start an account fetch that
    // displaces this one.
    m_dwUpdateFamousKey = 0;
    callers_.Add(sink);
    ComPtr<IFetchLogicMgr> fetch = Util::Core::GetService<IFetchLogicMgr>();
    if (!fetch || FAILED(fetch->FetchAccountInfoList(uins, account_sink_.get(), &m_dwUpdateAccountKey))) {
      SKLOG(3, kLogTag, u"%s", u"FetchAccountInfoList failed");
      callers_.Clear();
      return E_FAIL;
    }
    SKLOG(3, kLogTag, u"m_dwUpdateAccountKey=  %lu", m_dwUpdateAccountKey);
    return S_OK;
  }

 private:
  void ForgetCallers() {
    if (!callers_.IsBusy()) return;
    SKLOG(3, kLogTag, u"%s", u"the running request's callers are let go");
    callers_.Clear();
  }

  void StopFamousjob() {
    // Assigning the new job destroys the old one, so each list request starts on a fresh object.
    famous_job_ = std::make_unique<Cs0x282::CCsJob>();
    SKLOG(3, kLogTag, u"%s", u"CMVSkribFindFamousLogicMgr|StopFamousjob");
  }

  // The callers are taken off the list before they hear: one that asks again from inside its answer is sent anew.
  void Answer(LONG result, IMVData* record) { callers_.Answer(result, record); }

  HRESULT OnUpdateUinCallback(LONG result, UINT_PTR key, IMVData* reply) {
    const DWORD answer_key = static_cast<DWORD>(key);
    SKLOG(3, kLogTag, u"dwKey=  %lu", answer_key);
    // An answer to a replaced request ends here, and the present callers hear nothing of it.
    if (answer_key != m_dwUpdateFamousKey || !callers_.IsBusy()) {
      SKLOG(3, kLogTag, u"m_dwUpdateFamousKey=  %lu,dwKey=  %lu", m_dwUpdateFamousKey, answer_key);
      return E_FAIL;
    }
    if (result != CALLBACK_RESULT_SUCCEED) {
      Answer(result, nullptr);
      return E_FAIL;
    }
    ComPtr<IMVArray> found = reply ? reply->Value(SubKey::kResultData) : nullptr;
    // An empty class is a success with a null record, so callers must test the record before
    // reading it.
    if (!found || found->GetCount() == 0) {
      SKLOG(3, kLogTag, u"%s", u"the class has no famous user");
      Answer(CALLBACK_RESULT_SUCCEED, nullptr);
      return S_OK;
    }
    ComPtr<IMVArray> all = Util::Data::CreateMVArray(), first = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < found->GetCount(); ++i) {
      ComPtr<IMVData> user;
      if (!found->GetAt(i, &user) || !user) continue;  // the place still counts
      const DWORD uin = user->Value(SubKey::kUin);
      all->Append(uin);
      // The index counts places in the reply, not uins taken. With a page of 15 and one unreadable
      // place among the first 15, only 14 accounts are asked for; the 16th user does not move up.
      if (i < kFindUserPage) first->Append(uin);
    }
    // Kept for the second stage, which hands out the whole list beside the first accounts.
    m_parrUinBack = all;
    ComPtr<IFetchLogicMgr> fetch = Util::Core::GetService<IFetchLogicMgr>();
    if (!fetch || FAILED(fetch->FetchAccountInfoList(first.get(), account_sink_.get(), &m_dwUpdateAccountKey))) {
      SKLOG(3, kLogTag, u"%s", u"FetchAccountInfoList failed");
      Answer(CALLBACK_RESULT_FAILED, nullptr);
      return E_FAIL;
    }
    SKLOG(3, kLogTag, u"m_dwUpdateAccountKey=  %lu", m_dwUpdateAccountKey);
    return S_OK;
  }

  HRESULT OnUpdateAccountCallback(LONG result, UINT_PTR key, IMVData* answer) {
    const DWORD answer_key = static_cast<DWORD>(key);
    SKLOG(3, kLogTag, u"dwKey=  %lu", answer_key);
    if (answer_key != m_dwUpdateAccountKey || !callers_.IsBusy()) {
      SKLOG(3, kLogTag, u"m_dwUpdateAccountKey=  %lu,dwKey=  %lu", m_dwUpdateAccountKey, answer_key);
      return E_FAIL;
    }
    if (result != CALLBACK_RESULT_SUCCEED) {
      Answer(result, nullptr);
      return E_FAIL;
    }
    // The fields are added to the fetch logic's own record, which is then passed on. A success
    // without a record reaches the callers as null.
    if (answer) {
      answer->Set(FindUserKey::kAllUins, m_parrUinBack);
      answer->Set(FindUserKey::kUpdate, m_bUpdateUin != FALSE);
      answer->Set(FamousKey::kFamousType, m_nFamousType);
    }
    Answer(CALLBACK_RESULT_SUCCEED, answer);
    return S_OK;
  }

  CCallbackSinkHolder<CallbackKeySink<CMVSkribFindFamousLogicMgr>> uin_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CMVSkribFindFamousLogicMgr>> account_sink_{this};
  CCallbackKeyList callers_;
  ComPtr<IMVArray> m_parrUinBack;
  // TRUE when the answer belongs to a class request, FALSE when the caller named the uins.
  BOOL m_bUpdateUin = FALSE;
  std::unique_ptr<Cs0x282::CCsJob> famous_job_ = std::make_unique<Cs0x282::CCsJob>();
  int m_nFamousType = 0;
  // Key of the newest list request; 0 is set when no answer is expected, as with the account key
  // below.
  DWORD m_dwUpdateFamousKey = 0;
  DWORD m_dwUpdateAccountKey = 0;
};

SKRIB_OBJECT_ENTRY(CMVSkribFindFamousLogicMgr);

}  // namespace
