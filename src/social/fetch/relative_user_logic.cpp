#include "social/fetch/relative_user_logic.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "net/api/sub_cmd_keys.h"
#include "social/api/fetch_logic_mgr.h"
#include "social/api/find_user_logic_mgr.h"
#include "social/api/relation_mgr.h"

namespace fetch {

namespace {
constexpr char16_t kLogTag[] = u"Skrib|FindUser";
}  // namespace

CRelativeUserLogic::CRelativeUserLogic(DWORD relation, bool logged) : relation_(relation), logged_(logged) {
  uins_sink_->SetHandler(&CRelativeUserLogic::OnUpdateUinCallback);
  accounts_sink_->SetHandler(&CRelativeUserLogic::OnUpdateAccountCallback);
}

CRelativeUserLogic::~CRelativeUserLogic() {
  waiting_.Clear();
  uins_sink_.Reset();
  accounts_sink_.Reset();
}

void CRelativeUserLogic::Log(const char16_t* text) const {
  if (logged_) SKLOG(3, kLogTag, u"%s", text);
}

HRESULT CRelativeUserLogic::UpdateByUin(IMVArray* uins, ISkribReplyCallback* sink) {
  if (waiting_.IsBusy()) {
    Log(u"m_oCallbackMgr.IsActive()");
    waiting_.Add(sink);
    return S_FALSE;
  }
  waiting_.Add(sink);
  updating_ = false;
  ComPtr<IFetchLogicMgr> fetch = Util::Core::GetService<IFetchLogicMgr>();
  if (!fetch || FAILED(fetch->FetchAccountInfoList(uins, accounts_sink_.get(), nullptr))) {
    Log(u"FetchAccountInfoList failed");
    waiting_.Clear();
    return E_FAIL;
  }
  Log(u"return S_OK;");
  return S_OK;
}

HRESULT CRelativeUserLogic::Update(ISkribReplyCallback* sink) {
  if (waiting_.IsBusy()) {
    Log(u"m_oCallbackMgr.IsActive()");
    waiting_.Add(sink);
    return S_FALSE;
  }
  waiting_.Add(sink);
  updating_ = true;
  ComPtr<ISkribRelationMgr> relations = Util::Core::GetService<ISkribRelationMgr>();
  if (!relations || FAILED(relations->UpdateRelativeList(relation_, kFindUserAsked, nullptr, uins_sink_.get()))) {
    Log(u"UpdateRelativeList failed");
    waiting_.Clear();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CRelativeUserLogic::OnUpdateUinCallback(LONG result, UINT_PTR, IMVData* reply) {
  Log(u"OnUpdateUinCallback");
  if (result != CALLBACK_RESULT_SUCCEED) {
    Log(u"nResult != CALLBACK_RESULT_SUCCEED");
    Answer(result, nullptr);
    return E_FAIL;
  }
  ComPtr<IMVArray> relatives;
  if (!reply || !reply->Get(RelationKey::kRelatives, &relatives) || !relatives || relatives->GetCount() == 0) {
    Log(u"the relative list is empty");
    Answer(CALLBACK_RESULT_SUCCEED, nullptr);
    return S_OK;
  }
  ComPtr<IMVArray> all = Util::Data::CreateMVArray(), page = Util::Data::CreateMVArray();
  if (!all || !page) {
    Answer(CALLBACK_RESULT_FAILED, nullptr);
    return E_FAIL;
  }
  for (DWORD i = 0; i < relatives->GetCount(); ++i) {
    ComPtr<IMVData> relative;
    if (!relatives->GetAt(i, &relative) || !relative) continue;
    const DWORD uin = relative->Value(SubKey::kUin);
    all->Append(uin);
    if (i < kFindUserPage) page->Append(uin);
  }
  all_uins_ = all;
  ComPtr<IFetchLogicMgr> fetch = Util::Core::GetService<IFetchLogicMgr>();
  if (!fetch || FAILED(fetch->FetchAccountInfoList(page.get(), accounts_sink_.get(), nullptr))) {
    Log(u"FetchAccountInfoList failed");
    Answer(CALLBACK_RESULT_FAILED, nullptr);
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CRelativeUserLogic::OnUpdateAccountCallback(LONG result, UINT_PTR, IMVData* answer) {
  Log(u"OnUpdateAccountCallback");
  if (result != CALLBACK_RESULT_SUCCEED) {
    Log(u"nResult != CALLBACK_RESULT_SUCCEED");
    Answer(result, nullptr);
    return E_FAIL;
  }
  if (answer) {
    answer->Set(FindUserKey::kAllUins, all_uins_);
    answer->Set(FindUserKey::kUpdate, updating_);
  }
  Answer(CALLBACK_RESULT_SUCCEED, answer);
  return S_OK;
}

// Every waiting page hears, off the list: one that asks again from inside its answer starts the next update.
void CRelativeUserLogic::Answer(LONG result, IMVData* record) { waiting_.Answer(result, record); }

}  // namespace fetch
