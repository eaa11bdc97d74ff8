// The school tab's logic manager: a page of the users of a school and college from
// the user search, then the account records of its first 15 from the fetch logic.

#include <algorithm>
#include <vector>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "discover/api/search_codec.h"
#include "discover/api/search_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "social/api/fetch_logic_mgr.h"
#include "social/api/find_user_logic_mgr.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|FindUser";

void Log(const char16_t* text) { SKLOG(3, kLogTag, u"%s", CMVStringW(text)); }

class CMVSkribFindSameSchoolUserLogicMgr final : public Service<ISkribService, ISkribFindSameSchoolUserLogicMgr> {
 public:
  static constexpr CLSID kClsid = "D000C00D-1F03-432E-9BD0-36040D50C92B"_guid;

  CMVSkribFindSameSchoolUserLogicMgr() {
    uins_sink_->SetHandler(&CMVSkribFindSameSchoolUserLogicMgr::OnUpdateUinCallback);
    accounts_sink_->SetHandler(&CMVSkribFindSameSchoolUserLogicMgr::OnUpdateAccountCallback);
  }
  ~CMVSkribFindSameSchoolUserLogicMgr() override {
    waiting_.clear();
    uins_sink_.Reset();
    accounts_sink_.Reset();
  }

  HRESULT UpdateSameSchoolUserByUin(IMVArray* uins, ISkribReplyCallback* sink) override {
    Wait(sink);
    updating_ = false;
    ComPtr<IFetchLogicMgr> fetch = Util::Core::GetService<IFetchLogicMgr>();
    if (!fetch || FAILED(fetch->FetchAccountInfoList(uins, accounts_sink_.get(), nullptr))) {
      Log(u"FetchAccountInfoList failed");
      waiting_.clear();
      return E_FAIL;
    }
    return S_OK;
  }

  HRESULT UpdateSameSchoolUser(DWORD page, DWORD school_id, DWORD college_id, ISkribReplyCallback* sink) override {
    ComPtr<IMVData> conditions = Util::Data::CreateMVData();
    conditions->Set(SearchCondKey::kSchoolId, school_id);
    conditions->Set(SearchCondKey::kAcademyId, college_id);
    Wait(sink);
    updating_ = true;
    ComPtr<ISkribSearchMgr> search = Util::Core::GetService<ISkribSearchMgr>();
    if (!search || FAILED(search->AdvancedSearchUserByName(nullptr, page, kFindUserAsked, conditions.get(),
                                                           uins_sink_.get(), nullptr))) {
      Log(u"AdvancedSearchUserByName failed");
      waiting_.clear();
      return E_FAIL;
    }
    return S_OK;
  }

 private:
  void Wait(ISkribReplyCallback* sink) {
    if (std::find(waiting_.begin(), waiting_.end(), sink) == waiting_.end()) waiting_.emplace_back(sink);
  }

  HRESULT OnUpdateUinCallback(LONG result, UINT_PTR, IMVData* reply) {
    Log(u"CMVSkribFindSameSchoolUserLogicMgr::OnUpdateUinCallback");
    if (result != CALLBACK_RESULT_SUCCEED) {
      Log(u"nResult != CALLBACK_RESULT_SUCCEED");
      Answer(result, nullptr);
      return E_FAIL;
    }
    ComPtr<IMVData> found = reply ? reply->Value(SearchResultKey::kReplyData) : nullptr;
    ComPtr<IMVArray> uins = found ? found->Value(SearchKey::kUins) : nullptr;
    if (!uins || uins->GetCount() == 0) {
      Log(u"the school's user list is empty");
      Answer(CALLBACK_RESULT_SUCCEED, nullptr);
      return S_OK;
    }
    ComPtr<IMVArray> first = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < uins->GetCount() && i < kFindUserPage; ++i) {
      DWORD uin = 0;
      uins->GetAt(i, &uin);
      first->Append(uin);
    }
    all_uins_ = uins;
    total_ = found->Value(SearchKey::kTotal);
    ComPtr<IFetchLogicMgr> fetch = Util::Core::GetService<IFetchLogicMgr>();
    if (!fetch || FAILED(fetch->FetchAccountInfoList(first.get(), accounts_sink_.get(), nullptr))) {
      Log(u"FetchAccountInfoList failed");
      Answer(CALLBACK_RESULT_FAILED, nullptr);
      return E_FAIL;
    }
    return S_OK;
  }

  HRESULT OnUpdateAccountCallback(LONG result, UINT_PTR, IMVData* answer) {
    Log(u"CMVSkribFindSameSchoolUserLogicMgr::OnUpdateAccountCallback");
    if (result != CALLBACK_RESULT_SUCCEED || !answer) {
      Log(u"nResult != CALLBACK_RESULT_SUCCEED || pData == NULL");
      Answer(result, nullptr);
      return E_FAIL;
    }
    if (updating_) {
      answer->Set(FindUserKey::kAllUins, all_uins_);
      answer->Set(FindUserKey::kSearchTotal, total_);
    }
    answer->Set(FindUserKey::kUpdate, updating_);
    SKLOG(3, kLogTag, u"the school's page holds %lu users of %lu",
          static_cast<DWORD>(all_uins_ ? all_uins_->GetCount() : 0), total_);
    Answer(CALLBACK_RESULT_SUCCEED, answer);
    return S_OK;
  }

  // The callers of this request are taken out first, so that one that asks again
  // from its answer starts a request of its own.
  void Answer(LONG result, IMVData* record) {
    std::vector<ComPtr<ISkribReplyCallback>> callers = std::move(waiting_);
    waiting_.clear();
    for (const ComPtr<ISkribReplyCallback>& caller : callers) {
      if (caller) caller->OnReply(result, record);
    }
  }

  CCallbackSinkHolder<CallbackKeySink<CMVSkribFindSameSchoolUserLogicMgr>> uins_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CMVSkribFindSameSchoolUserLogicMgr>> accounts_sink_{this};
  std::vector<ComPtr<ISkribReplyCallback>> waiting_;
  ComPtr<IMVArray> all_uins_;
  DWORD total_ = 0;
  bool updating_ = false;
};

SKRIB_OBJECT_ENTRY(CMVSkribFindSameSchoolUserLogicMgr);

}  // namespace
